#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SAIndex.h"

// File access through the data archive. A read-only open of a path that begins with "data/" (or
// "data\") first looks the path up in the archive index and, on a hit, reads the member's bytes
// out of "data.saf"; on a miss (and for every other path) the loose file is opened. Every open
// makes its own handle with its own position, so handles may be used on different threads.
//
// A handle stands for one file: for a member, the member's bytes inside "data.saf"; for a loose
// file, the whole file as long as it was when opened. Positions returned by safseek and
// SAFile::Tell are absolute positions in the underlying file ("data.saf" or the loose file).
// Reads never go past the end of the handle's file.

struct SAFileHandle;
using SAFHANDLE = SAFileHandle*; // null: no handle

// Modes: "rb" read bytes; "rt" read text (CR LF delivered as LF); "wt" loose file created or
// truncated, written as text (LF stored as CR LF); "a+t" existing loose file, read and append.
// Null on failure (reported as "File Not Open [%s]").
SAFHANDLE safopen(const char* path, const char* mode);
// The same open for the wave reader; its reports name "__safopen".
SAFHANDLE __safopen(const char* path, const char* mode);

// Bytes read (size * count asked for); negative on an error.
int safread(void* buffer, size_t size, size_t count, SAFHANDLE handle);
// Bytes written to a handle opened "wt" or "a+t"; negative on an error.
int safwrite(const void* buffer, size_t size, size_t count, SAFHANDLE handle);
// Origin 0 from the file's start, 1 from the current position, 2 from the file's end. Returns the
// new absolute position (32-bit); other origins move nothing.
int32_t safseek(SAFHANDLE handle, int32_t offset, int origin);
void safclose(SAFHANDLE handle);
// Size of the handle's file: the member's size or the loose file's length.
uint32_t safsize(SAFHANDLE handle);

// One line of bytes up to LF (the LF is dropped; a CR before it stays unless opened "rt"). A line
// longer than capacity - 1 bytes comes back over several calls. The last line is returned also without LF.
// False at the end of the file.
bool safgets(char* buffer, int capacity, SAFHANDLE handle);
// The same over 16-bit units (UTF-16 files opened "rb"; the caller skips the byte-order mark).
bool safgetws(char16_t* buffer, int capacity, SAFHANDLE handle);

// Reads a whole file (archive first) into bytes, as the texture loaders do before decoding.
// function names the caller in the reports (null: no report). Returns 0, or -1 when the file cannot be opened
// or read.
int32_t SAFReadWholeFile(const char* path, std::vector<uint8_t>& bytes, const char* function = "safopen");

class SAFile
{
public:
    // As safseek.
    static int32_t Seek(SAFHANDLE handle, int32_t offset, int origin);
    // The absolute position in the underlying file; meaningful for another handle opened on the
    // same path.
    static int64_t Tell(SAFHANDLE handle);
    // Moves to an absolute position taken from Tell. Returns the new position, -1 on failure.
    static int64_t SeekAbsolute(SAFHANDLE handle, int64_t position);

    // Handle facts for the SFile facade.
    static uint64_t Start(SAFHANDLE handle);
};

// Opens a path for reading the way SFile does (no "data.saf" needed for loose files). Internal
// to the file layer: used by SFile.
SAFHANDLE SAFOpenForSFile(const char* path, bool write);
