// Whole-file reads and crash-safe replacement of small state files.
#pragma once

#include <string>

#include <sys/types.h>

namespace tiltaro {

enum class ReadStatus { Ok, Missing, Failed };

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string contents;
    std::string error;
};

FileRead readWholeFile(const std::string& path);

// Writes `contents` to a temporary file beside `path`, flushes it to disk, renames it over
// `path` and flushes the directory, so a crash leaves either the old or the new file. The file
// gets exactly `mode`. Returns an error text, empty on success.
std::string replaceFileAtomically(const std::string& path, const std::string& contents,
                                  mode_t mode);

// The temporary file replaceFileAtomically uses; a leftover one is the trace of an interrupted
// write.
std::string temporaryPathFor(const std::string& path);

// Renames an unreadable file to "<path>.corrupt-<UTC timestamp>" and returns the new name
// (empty when the rename failed, with `error` set).
std::string moveAside(const std::string& path, std::string& error);

// Creates a directory and its parents; new directories get `mode`. Returns an error text.
std::string makeDirectories(const std::string& dir, mode_t mode);

std::string parentDirectory(const std::string& path);

}  // namespace tiltaro
