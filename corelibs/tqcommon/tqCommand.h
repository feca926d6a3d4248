#pragma once

#include <map>
#include <memory>
#include <string>

// The library's section/key/value store and the reader of its text files.
//
// Section and key names are stored and looked up in lower case (ASCII A-Z only); values keep
// their case. The empty name is a valid section (the one in effect before the first header) and a
// valid key. Handles (tqSection, tqProxy) refer into the store and own nothing; they stay valid as
// long as their section or key stays in the store. Clear() invalidates all of them.
//
// Text syntax read by Load():
//   - lines end at LF, a zero byte or the end of the text; one CR before the LF is dropped;
//   - empty lines are skipped; a line whose first character is '#', ';' or '@' is a comment;
//   - "[name]" (first character '[' and last ']') opens a section; the name is not trimmed;
//   - any other line is "key<sep>value" where <sep> is a run of tab, ':' and '='; key and value are
//     trimmed of blanks, tabs and CRs; a line without a separator is ignored.
class tqCommand
{
public:
    using KeyMap = std::map<std::string, std::string>;
    using SectionMap = std::map<std::string, KeyMap>;

    class tqSection
    {
    public:
        class tqProxy
        {
        public:
            explicit tqProxy(std::string* value) : m_value(value) {}
            virtual ~tqProxy() {}

            // "true"/"TRUE", or an integer reading that is not 0.
            bool AsBool() const;
            // Leading decimal integer after optional blanks and sign; 0 when there is none.
            int AsInt() const;
            // Leading decimal floating-point number; 0 when there is none.
            float AsFloat() const;
            std::string AsString() const;

            void SetString(const std::string& value);
            void SetBool(bool value);   // "true" / "false"
            void SetInt(int value);     // "%d"
            void SetFloat(float value); // "%f"

        private:
            std::string* m_value;
        };

        explicit tqSection(KeyMap* keys) : m_keys(keys) {}
        virtual ~tqSection() {}

        // The key's value handle; creates the key with an empty value when it is absent.
        tqProxy Key(const std::string& name);

    private:
        KeyMap* m_keys;
    };

    // Constant-initialised, so the process-wide store can be used from any static constructor.
    constexpr tqCommand() = default;
    virtual ~tqCommand();
    tqCommand(const tqCommand&) = delete;
    tqCommand& operator=(const tqCommand&) = delete;

    // Reads a whole file (a tqZip container is unpacked) and merges it into the store. False (store
    // untouched) when the file is missing, unreadable or a damaged container.
    bool LoadFile(const std::string& path);
    // Parses size bytes of text into the store without clearing it first. When owned, data is a
    // malloc block (as the file utilities hand out) and is freed here. Always true.
    bool Load(const char* data, int size, bool owned);
    // Writes the store as text (a new file is readable by its owner alone). False when the file
    // cannot be opened (then nothing is written).
    bool Save(const std::string& path);
    // Save(), then rewrites the file as a tqZip container. True when both steps succeed.
    bool SaveCompressed(const std::string& path);

    void Clear();
    bool IsLoaded() const { return m_loaded; }

    bool HasSection(const std::string& section) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    // The stored value, or a shared empty text; creates nothing.
    const std::string& GetValue(const std::string& section, const std::string& key) const;

    // The value converted, or (when the key is absent) the default, which is then stored.
    bool GetBool(const std::string& section, const std::string& key, bool def);
    int GetInt(const std::string& section, const std::string& key, int def);
    float GetFloat(const std::string& section, const std::string& key, float def);
    std::string GetString(const std::string& section, const std::string& key, const std::string& def);

    void Set(const std::string& section, const std::string& key, const std::string& value);

    // The section's handle; creates the section when it is absent.
    tqSection Section(const std::string& name);

    // Command-line arguments ("key=value" or "flag") into the section "commandline". An empty text
    // takes the process's own arguments. False when there is nothing to parse.
    bool ParseCommandLine(const std::string& text);
    // The section "commandline" as " key=value" pairs in name order, leaving out the blank-separated
    // names in excluded.
    std::string MakeCommandLine(const std::string& excluded);

    // Read-only view of everything stored (name order).
    const SectionMap& Sections() const;

private:
    SectionMap& Map();

    std::unique_ptr<SectionMap> m_sections; // allocated on first write
    bool m_loaded = false;
};

// The library's process-wide store: "tqConfig.cfg" during library start-up, then "data/Config.cfg".
extern constinit tqCommand GlobalConfig;
