#include "support/runner.h"

#include <windows.h>
#include <psapi.h>

#include <thread>

#include "platform/widetext.h"

namespace {

// The build records host paths. A cross build runs under wine, where a host
// path beginning with "/" is reached through the drive Z:.
std::string hostPath(const std::string& path) { return !path.empty() && path[0] == '/' ? "Z:" + path : path; }

// One argument quoted for the command line, so that the program's parser
// gives it back unchanged: empty arguments and spaces in quotes, backslashes
// before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

struct pipe_t {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // The end the child gets is inheritable, the parent's end is not.
    bool open(bool childReads) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&read, &write, &inherit, 0)) return false;
        SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
        return true;
    }
};

void closeHandle(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

void drain(HANDLE from, std::string& sink) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) sink.append(buffer, got);
}

void feed(HANDLE to, const std::string& text) {
    size_t done = 0;
    DWORD put = 0;
    while (done < text.size() &&
           WriteFile(to, text.data() + done, static_cast<DWORD>(text.size() - done), &put, nullptr))
        done += put;
}

}  // namespace

std::string sourceDir() { return hostPath(SECTORSMITH_SOURCE_DIR); }

bool underAddressSanitizer() { return false; }

runResult_t runSectorsmith(const std::vector<std::string>& arguments, const std::optional<std::string>& stdinText,
                           const std::string& folder, const runLimits_t& limits) {
    return runBuiltProgram("sectorsmith", arguments, stdinText, folder, limits);
}

// The memory limit holds the memory the program commits; signals are a POSIX
// matter and are not sent here.
runResult_t runBuiltProgram(const std::string& name, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& stdinText, const std::string& folder,
                            const runLimits_t& limits) {
    runResult_t result;
    std::string binary = hostPath(SECTORSMITH_BIN);
    std::wstring program = widenText(binary.substr(0, binary.find_last_of("/\\") + 1) + name + ".exe");
    std::wstring commandLine = quoted(program);
    for (const std::string& argument : arguments) commandLine += L" " + quoted(widenText(argument));

    pipe_t in, out, err;
    if (!out.open(false) || !err.open(false)) return result;
    if (stdinText) {
        if (!in.open(true)) return result;
    } else {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        in.read = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    std::wstring directory = widenText(folder);
    bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                                  folder.empty() ? nullptr : directory.c_str(), &startup, &process);
    closeHandle(in.read);
    closeHandle(out.write);
    closeHandle(err.write);
    if (!started) {
        closeHandle(in.write);
        closeHandle(out.read);
        closeHandle(err.read);
        return result;
    }
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job && limits.megabytes > 0) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limit.ProcessMemoryLimit = static_cast<SIZE_T>(limits.megabytes) << 20;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
    }
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    closeHandle(process.hThread);

    // Feed stdin and drain stdout and stderr together, so that no pipe fills up.
    std::thread outReader(drain, out.read, std::ref(result.out));
    std::thread errReader(drain, err.read, std::ref(result.err));
    std::thread writer([&] {
        feed(in.write, stdinText.value_or(""));
        closeHandle(in.write);
    });
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limits.seconds) * 1000) != WAIT_OBJECT_0) {
        result.timedOut = true;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // A program that ended without reading all its input has closed its end
    // of the pipe, and the writer's next write fails.
    writer.join();
    outReader.join();
    errReader.join();
    closeHandle(in.write);
    closeHandle(out.read);
    closeHandle(err.read);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
        result.peakMegabytes = static_cast<long>(memory.PeakWorkingSetSize >> 20);
    closeHandle(process.hProcess);
    if (job) CloseHandle(job);
    result.status = result.timedOut ? -1 : static_cast<int>(status);
    return result;
}
