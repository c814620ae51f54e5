// What the fuzz harnesses of the readers of outside input share: the reset of
// the run-wide state that every case starts from, the private directory of a
// harness (TEMP points at it), the files a case is written to, and the rule
// that tells a finding from an ordinary end of the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace fuzz_support {

// The files, units, Header Array layer and message layer back at their
// start, with no hooks registered and pauses made instant. A harness adds
// the resets of the layers it reaches and registers its own services after.
void reset_run_state();

// Makes directory the one where a harness writes the files of its cases: TEMP
// points at it for the rest of the process.
void use_work_directory(const std::string& directory);

// A fresh private directory for a fuzz target, under the system's temporary
// directory and named from prefix, removed with its contents when the process
// exits. A target that cannot have one cannot run: the process aborts.
std::string make_fuzz_directory(const std::string& prefix);

// Whether the end of a case is a finding: the run ended as an internal
// program error, or through the termination routine with success (which a
// stop never is). A user error, or no end at all, is an ordinary outcome.
bool is_finding(const std::optional<base::RunEnd>& end);

// For a fuzz target: aborts the process, saying how the run ended, when the
// end of a case is a finding.
void abort_on_finding(const std::optional<base::RunEnd>& end);

// A file that fuzzing found: its first byte 0xFD makes it a file of the other
// record layout, and its one record's trailing marker (0x13) disagrees with
// its leading one (0x10, a 4-byte record), so it cannot be converted.
inline const std::vector<std::uint8_t> unconvertible_other_layout = {0xfd, 0x10, 0x13, 0x13, 0x13, 0x55, 0x13};

// The whole of a file, byte for byte; empty when there is none.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);
// Writes a file, byte for byte, replacing what it held.
void write_bytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
void write_bytes(const std::filesystem::path& file, std::string_view text);

}  // namespace fuzz_support
