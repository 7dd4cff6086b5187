// loadResource over an arbitrary container asking for a fixed name. The first
// byte chooses a raw GRP, a GRP or ".dat" behind a valid signature, or an RFF
// behind a valid signature and version 2, 3.0 or 3.1, so that the directory
// walks are reached.
#include "fuzzsupport.h"
#include "mapin/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFuzzFolder();
    freshRun();
    if (size == 0) return 0;
    std::vector<uint8_t> container;
    const char* name = "fuzz.grp";
    static const char grpSignature[] = "KenSilverman";
    switch (data[0] % 4) {
        case 1:
        case 2:
            name = data[0] % 4 == 1 ? "fuzz.grp" : "fuzz.dat";
            container.assign(grpSignature, grpSignature + 12);
            break;
        case 3: {
            name = "fuzz.rff";
            const uint8_t header[6] = {'R', 'F', 'F', 0x1A, static_cast<uint8_t>(data[0] & 8 ? 1 : 0),
                                       static_cast<uint8_t>(data[0] & 4 ? 3 : 2)};
            container.assign(header, header + sizeof header);
            break;
        }
        default: break;
    }
    container.insert(container.end(), data + 1, data + size);
    putFile(name, container);
    memStream_t stream;
    if (loadResource(stream, "e1l1.map", name) && stream.size != stream.data.size()) __builtin_trap();
    releaseStream(stream);
    return 0;
}
