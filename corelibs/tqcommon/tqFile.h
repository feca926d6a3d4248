#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "corelibs/tqcommon/tqSharedPointer.h"

// One static record per class of the file tree: name, object size and base record.
struct tqRTTI
{
    tqRTTI(const tqRTTI* base, const char* name, uint32_t size) : word(0), base(base), name(name), size(size)
    {
    }
    virtual ~tqRTTI() {}

    uint32_t word;
    const tqRTTI* base;
    std::string name;
    uint32_t size;
};

class tqUnknown
{
public:
    virtual const tqRTTI* GetRTTI() const;
    virtual ~tqUnknown() {}
    virtual void CloseIfOwned() {}

    static const tqRTTI s_rtti;
};

// Open flags.
enum : uint32_t
{
    TQ_FILE_READ = 0x01,
    TQ_FILE_WRITE = 0x02,
    TQ_FILE_APPEND = 0x04,
    TQ_FILE_BINARY = 0x08,
    // Text mode: every line feed written reaches the file as CR LF (so WriteLine gives CR CR LF),
    // and a line read loses the CR of that translation too.
    TQ_FILE_TEXT = 0x10,
    // A file created for writing gets owner-only permissions (settings that may hold secrets).
    TQ_FILE_OWNER_ONLY = 0x100,
};

// A stream of the run-time library. Offsets and lengths are signed 32-bit, -1 meaning failure.
class tqFile : public tqUnknown
{
public:
    tqFile();
    explicit tqFile(std::FILE* stream);
    tqFile(const std::string& path, std::FILE* stream, bool owned);
    tqFile(const std::string& path, uint32_t flags);
    ~tqFile() override;
    tqFile(const tqFile&) = delete;
    tqFile& operator=(const tqFile&) = delete;

    const tqRTTI* GetRTTI() const override;
    void CloseIfOwned() override;
    virtual bool Open(const std::string& path, uint32_t flags);
    virtual bool Save(const std::string& path, uint32_t flags);
    virtual void Close();
    virtual uint32_t Read(void* buffer, uint32_t count);
    virtual uint32_t Write(const void* buffer, uint32_t count);
    // The next line without its line end (LF or CR LF, or a zero byte); returns the bytes consumed
    // from the file counting the line end as one, 0 at the end of the file.
    virtual int ReadLine(std::string& out);
    // The text and CR LF.
    virtual int WriteLine(const std::string& text);
    virtual int ReadString(std::string& out);
    virtual int WriteString(const std::string& text);
    virtual int Flush();
    virtual int32_t Tell();
    virtual int Seek(int32_t offset, int origin);
    virtual bool IsEOF();
    virtual int32_t GetLength();
    virtual std::FILE* GetHandle() const { return m_stream; }
    virtual void Attach(std::FILE* stream);

    const std::string& GetPath() const { return m_path; }
    bool IsOwned() const { return m_owned; }

    static const tqRTTI s_rtti;

protected:
    // Stream-level helpers that never go through the overridable operations.
    int StreamReadLine(std::string& out);
    int StreamWriteLine(const std::string& text);
    int32_t StreamLength();
    size_t StreamWrite(const void* buffer, size_t count);

    std::string m_path;
    std::FILE* m_stream = nullptr;
    bool m_owned = false;
    bool m_textMode = false;
};

// A growable block of memory with the file interface. Owned buffers come from malloc.
class tqMemFile : public tqFile
{
public:
    explicit tqMemFile(uint32_t capacity = 0);
    tqMemFile(const std::string& path, uint32_t capacity);
    tqMemFile(void* buffer, uint32_t size, bool owned);
    tqMemFile(const std::string& path, void* buffer, uint32_t size, bool owned);
    // The rest of a source file from its current position. An unmeasurable source gives an empty
    // memory file (IsValid() false).
    explicit tqMemFile(tqFile& source);
    tqMemFile(const std::string& path, tqFile& source);
    explicit tqMemFile(const tqSharedPointer<tqFile>& source);
    tqMemFile(const std::string& path, const tqSharedPointer<tqFile>& source);
    ~tqMemFile() override;

    const tqRTTI* GetRTTI() const override;
    void CloseIfOwned() override;
    bool Open(const std::string& path, uint32_t flags) override;
    bool Save(const std::string& path, uint32_t flags) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    int ReadLine(std::string& out) override;
    int WriteLine(const std::string& text) override;
    int ReadString(std::string& out) override;
    int WriteString(const std::string& text) override;
    int Flush() override { return 0; }
    int32_t Tell() override;
    // Clamped to the data: past the end gives the end, before the start gives the start.
    int Seek(int32_t offset, int origin) override;
    bool IsEOF() override;
    int32_t GetLength() override { return static_cast<int32_t>(m_length); }
    void Attach(std::FILE*) override {}
    virtual uint8_t* GetBuffer() { return m_buffer; }

    uint32_t GetCapacity() const { return m_capacity; }
    // False when a source file could not be read.
    bool IsValid() const { return m_valid; }

    static const tqRTTI s_rtti;

private:
    void LoadFrom(tqFile& source);
    bool Allocate(uint32_t capacity);

    uint8_t* m_buffer = nullptr;
    uint32_t m_length = 0;
    uint32_t m_cursor = 0; // offset of the current position
    uint32_t m_capacity = 0;
    bool m_valid = true;
};

// A window [start, end) of a stream; end 0 means the window runs to the end of the file.
class tqLookFile : public tqFile
{
public:
    tqLookFile();
    tqLookFile(std::FILE* stream, bool owned);
    tqLookFile(const std::string& path, std::FILE* stream, bool owned);
    tqLookFile(const std::string& path, uint32_t flags, bool owned);
    tqLookFile(const std::string& path, uint32_t flags, int32_t start, int32_t end, bool owned);
    tqLookFile(const std::string& path, std::FILE* stream, int32_t start, bool owned);
    tqLookFile(const std::string& path, std::FILE* stream, int32_t start, int32_t end, bool owned);
    tqLookFile(const std::string& path, int32_t start, std::FILE* stream, int32_t length, bool owned);
    ~tqLookFile() override;

    const tqRTTI* GetRTTI() const override;
    bool Open(const std::string& path, uint32_t flags) override;
    bool Save(const std::string& path, uint32_t flags) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    int ReadLine(std::string& out) override;
    int WriteLine(const std::string& text) override;
    int32_t Tell() override;
    int Seek(int32_t offset, int origin) override;
    bool IsEOF() override;
    int32_t GetLength() override;

    static const tqRTTI s_rtti;

private:
    uint32_t Clip(uint32_t count) const;

    int32_t m_start = 0;
    int32_t m_position = 0; // absolute file offset of the next read or write
    int32_t m_end = 0;
    int32_t m_length = 0;
};
