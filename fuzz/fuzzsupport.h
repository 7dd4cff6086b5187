// Shared set-up of the fuzz targets: a private scratch folder as the current
// folder (inputs are files read by name), entered once libFuzzer's own paths
// have been made absolute, and silence on the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fresh run settings for one input, with every message turned off.
void freshRun();

// Called once per process: makes a scratch folder, enters it, and turns all
// messages off.
void enterFuzzFolder();

// A map file from fuzz input. The first byte chooses the framing: 0 the rest
// as it comes, 1 behind a valid Build version 7 header (version and start
// position), 2 behind the Blood signature (the version word comes next).
std::vector<uint8_t> framedMap(const uint8_t* data, size_t size);

// Writes the bytes to `name` in the scratch folder.
void putFile(const std::string& name, const uint8_t* data, size_t size);
void putFile(const std::string& name, const std::vector<uint8_t>& bytes);
