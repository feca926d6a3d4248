/*
 * Keeps a single-line text field's committed text and live input-method composition, and turns
 * window and input-method messages into edits of that text. Region 3 keeps the committed text as
 * UTF-16 in m_wideText, while other regions keep bytes in m_byteText. The composition is always
 * held as UTF-16 and turned into bytes with m_imeCodePage when it is read or measured.
 * HandleMessage sends each message to the char, key, composition and notify handlers. Lengths are
 * enforced by GetLength and TruncateText. After edits, BuildDisplayText moves m_scrollOffset, a
 * byte offset into the committed bytes followed by the composition bytes, and the Get methods cut
 * their output at that offset.
 */
#include "engine/CTextInput.h"

#include "engine/CInput.h"
#include "platform/ime/Ime.h"
#include "platform/input/Input.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{

// Longest string, terminator included, that the Get methods hand back: longer text comes back
// empty, and SetTextF cuts its formatted text to fit.
constexpr size_t kBufferSize = 2048;
constexpr int32_t kScreenStateWorld = 6;
constexpr int32_t kLangChinese = 4;
constexpr int32_t kLangJapanese = 17;
constexpr int32_t kLangKorean = 18;

// Overwrites text before it is let go, so that a password does not stay in memory. The whole
// buffer is overwritten: characters taken off the end (backspace, a cut) are still in it.
template <typename S> void Wipe(S& s)
{
    // Growing to the capacity exposes every allocated element, so the loop below reaches bytes
    // that lie past the current size; volatile keeps the zeroing writes from being optimised away.
    s.resize(s.capacity());
    volatile typename S::value_type* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

bool IsAlnum(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int32_t CharsetFromLangId(uint16_t languageId)
{
    // The low 10 bits are the primary language and the upper 6 bits the sub-language; only primary
    // 4 looks at the sub-language, and any unlisted value falls to 0.
    int32_t primary = languageId & 0x3FF;
    int32_t sub = languageId >> 10;
    switch (primary)
    {
    case 1:
        return 178;
    case 2:
    case 25:
    case 34:
    case 35:
        return 204;
    case 4:
        return sub == 1 ? 136 : (sub == 2 ? 134 : 0);
    case 5:
    case 14:
    case 21:
    case 24:
    case 26:
    case 27:
    case 36:
    case 47:
        return 238;
    case 8:
        return 161;
    case 13:
        return 177;
    case 17:
        return 128;
    case 18:
        return 129;
    case 30:
        return 222;
    case 31:
        return 162;
    case 37:
    case 38:
    case 39:
        return 186;
    case 42:
        return 163;
    default:
        return 0;
    }
}

int32_t CodePageFromCharset(int32_t charset)
{
    switch (charset)
    {
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        // Every charset without its own case, 0 included, ends here, so an unknown language still
        // gets a code page.
        return 1252;
    }
}

// IME ids whose private notifications carry a reading string, with the lParam values that do.
bool PrivateNotifyConsumed(uint32_t imeId, int64_t lParam)
{
    switch (imeId)
    {
    case 0x04010804:
    case 0x04020404:
    case 0x04020804:
    case 0x04030404:
    case 0x04040404:
        return lParam == 1 || lParam == 2;
    case 0x05000404:
    case 0x05010404:
    case 0x05020404:
    case 0x05030804:
    case 0x06000404:
        return lParam == 16 || lParam == 17 || lParam == 26 || lParam == 27 || lParam == 28;
    default:
        return false;
    }
}

} // namespace

CTextInput::CTextInput() = default;

CTextInput::~CTextInput()
{
    // All five buffers are wiped before release because committed text and composition may both
    // hold a password.
    Wipe(m_byteText);
    Wipe(m_wideText);
    Wipe(m_work);
    Wipe(m_compositionBuffer);
    Wipe(m_composition);
}

bool CTextInput::InGameRegion() const
{
    int32_t r = ServiceRegion;
    // Region 11 is in this set, and the values 2, 5, 8 and 9 make up NativeWindowRegion, so the
    // two sets do not overlap; any other value is in neither, and HandleMessage then returns 1 for
    // every message.
    return r == 1 || r == 3 || r == 4 || r == 6 || r == 7 || (r >= 10 && r <= 17);
}

bool CTextInput::NativeWindowRegion() const
{
    int32_t r = ServiceRegion;
    return r == 2 || r == 5 || r == 8 || r == 9;
}

int32_t CTextInput::CodePageFromLangId(uint16_t languageId)
{
    // A language id turns into a charset and then into a code page; unknown languages get charset
    // 0 and so the default code page.
    return CodePageFromCharset(CharsetFromLangId(languageId));
}

// Bytes of the character a byte begins, by the region's rules for its texts.
int32_t CTextInput::CharLength(uint8_t lead) const
{
    return platform::text::RegionCharBytes(lead);
}

int32_t CTextInput::CompositionCharLength(uint8_t lead) const
{
    // Composition bytes follow the input method's code page, whereas committed bytes follow the
    // region's rules through CharLength, so a byte can have a different length in each part.
    return platform::text::IsDbcsLeadByte(m_imeCodePage, lead) ? 2 : 1;
}

int32_t CTextInput::Measure(int32_t font, const std::string& text) const
{
    return m_host->MeasureText(font, text);
}

std::string CTextInput::CommittedBytes() const
{
    // Region 3 hands out its UTF-16 text as UTF-8, and every other region returns its stored bytes
    // unchanged.
    if (ServiceRegion == 3)
        return platform::text::FromUtf16(m_wideText, platform::text::kCodePageUtf8);
    return m_byteText;
}

std::string CTextInput::CompositionBytes() const
{
    return platform::text::FromUtf16(m_composition, m_imeCodePage);
}

// --- set-up and control ---

void CTextInput::Clear()
{
    // Only the text and display state are reset: Setup's limits, the language data and the
    // candidate list stay as they are.
    CancelComposition();
    m_candidateOpen = 0;
    m_compositionApart = 0;
    Wipe(m_composition);
    m_reading.clear();
    Wipe(m_wideText);
    Wipe(m_byteText);
    Wipe(m_work);
    Wipe(m_compositionBuffer);
    m_attributes.clear();
    m_clauses.clear();
    m_scrollOffset = 0;
    m_multiLine = 0;
    m_caretBlink = 0.0f;
    m_lastCompositionLength = 0;
    m_lastReadingLength = 0;
}

void CTextInput::Setup(int32_t maxLength, int32_t displayWidth, bool countBytes, bool multiLine)
{
    m_maxLength = maxLength;
    m_displayWidth = displayWidth;
    m_countBytes = countBytes ? 1 : 0;
    m_multiLine = multiLine ? 1 : 0;
    // Setup switches the pixel limit off, so SetMaxWidth has to be called after Setup to take
    // effect.
    m_pixelLimitOn = 0;
}

void CTextInput::SetMaxWidth(int32_t pixels)
{
    m_pixelLimitOn = 1;
    m_pixelLimit = pixels;
}

void CTextInput::ImeSetAlphanumeric()
{
    uint32_t mode = ImeGetConversionMode();
    // The native and katakana bits are cleared only while the native bit is set; otherwise the
    // mode is left alone.
    if (mode & ImeModeNative)
        ImeSetConversionMode(mode & ~(ImeModeNative | ImeModeKatakana));
}

void CTextInput::SetNativeMode(void*, bool alphanumeric)
{
    // The first argument is ignored; the flag is stored so that HandleMessage can force
    // alphanumeric mode again on later messages.
    m_alphanumericForced = alphanumeric ? 1 : 0;
    if (alphanumeric)
        ImeSetAlphanumeric();
    else
        ImeSetConversionMode(ImeGetConversionMode() | ImeModeNative);
}

void CTextInput::EnableIME(bool on)
{
    // The context is attached only when on is true and a Create message has already been seen.
    ImeAssociateContext(on && m_savedContext);
}

void CTextInput::CancelComposition()
{
    if (ImeHasContext())
        ImeCancelComposition();
}

void CTextInput::SetCompositionWindowPos(int32_t x, int32_t y)
{
    ImeSetCompositionWindow(x, y);
}

void CTextInput::SetTextF(const char* format, ...)
{
    char buffer[kBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The text replaces the committed text in whichever form the region keeps, and any composition
    // is dropped before the display is rebuilt with font 0.
    if (ServiceRegion == 3)
        m_wideText = platform::text::ToUtf16(buffer, platform::text::kCodePageUtf8);
    else
        m_byteText = buffer;
    m_composition.clear();
    BuildDisplayText(0);
}

// --- reading ---

const char* CTextInput::GetText()
{
    // The pointer stays valid only until the next call that rewrites m_work, GetVisibleText
    // included.
    m_work = CommittedBytes();
    if (m_work.size() + 1 > kBufferSize)
        m_work.clear();
    return m_work.c_str();
}

const char* CTextInput::GetVisibleText()
{
    std::string committed = CommittedBytes();
    // Text is empty when the scroll offset is at or past the end of the committed bytes, because
    // the visible part then begins inside the composition.
    if (m_scrollOffset < 0 || static_cast<size_t>(m_scrollOffset) >= committed.size() ||
        committed.size() + 1 > kBufferSize)
        m_work.clear();
    else
        m_work = committed.substr(static_cast<size_t>(m_scrollOffset));
    return m_work.c_str();
}

const char* CTextInput::GetCompositionText()
{
    m_compositionBuffer.clear();
    // Region 3 never shows a composition here, so the result is empty there.
    if (ServiceRegion != 3)
    {
        m_compositionBuffer = CompositionBytes();
        if (m_compositionBuffer.size() + 1 > kBufferSize)
            m_compositionBuffer.clear();
    }
    return m_compositionBuffer.c_str();
}

const char* CTextInput::GetVisibleComposition()
{
    if (ServiceRegion == 3 || m_composition.empty())
    {
        m_compositionBuffer.clear();
        return m_compositionBuffer.c_str();
    }
    GetCompositionText();
    int32_t committed = static_cast<int32_t>(CommittedBytes().size());
    // A scroll offset past the committed bytes cuts the head off the composition: with 10
    // committed bytes and an offset of 13, the first 3 composition bytes are dropped.
    if (m_scrollOffset > committed)
    {
        size_t from = static_cast<size_t>(m_scrollOffset - committed);
        m_compositionBuffer =
            from < m_compositionBuffer.size() ? m_compositionBuffer.substr(from) : std::string();
    }
    return m_compositionBuffer.c_str();
}

int32_t CTextInput::GetCompositionCaret(bool inChars)
{
    int32_t committed = static_cast<int32_t>(CommittedBytes().size());
    // Returns how much of the composition is scrolled away, in bytes or in characters: with 10
    // committed bytes, an offset of 14 and two 2-byte characters, it gives 4 bytes or 2
    // characters.
    if (m_composition.empty() || m_scrollOffset <= committed)
        return 0;
    int32_t bytes = m_scrollOffset - committed;
    if (!inChars)
        return bytes;
    std::string comp = CompositionBytes();
    int32_t chars = 0;
    for (int32_t i = 0; i < bytes && i < static_cast<int32_t>(comp.size()); ++chars)
        i += CompositionCharLength(static_cast<uint8_t>(comp[static_cast<size_t>(i)]));
    return chars;
}

uint8_t CTextInput::GetCompositionAttr(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_attributes.size())
        return 0;
    return m_attributes[static_cast<size_t>(index)];
}

int32_t CTextInput::GetLength(bool withCommitted, bool withComposition)
{
    int32_t n = 0;
    // Byte mode counts bytes in the region's encoding, and character mode counts UTF-16 units; a
    // composition too long for the buffer counts as 0, just as GetCompositionText returns it
    // empty.
    if (m_countBytes)
    {
        if (withCommitted)
            n += static_cast<int32_t>(CommittedBytes().size());
        if (withComposition)
        {
            size_t c = CompositionBytes().size();
            n += c + 1 > kBufferSize ? 0 : static_cast<int32_t>(c);
        }
        return n;
    }
    if (withCommitted)
    {
        if (ServiceRegion == 3)
            n += static_cast<int32_t>(m_wideText.size());
        else
            n += static_cast<int32_t>(platform::text::ToUtf16(m_byteText, m_imeCodePage).size());
    }
    if (withComposition)
        n += static_cast<int32_t>(m_composition.size());
    return n;
}

int32_t CTextInput::GetCandidateCount() const
{
    return m_hasCandidates ? static_cast<int32_t>(m_candidates.size()) : 0;
}

int32_t CTextInput::GetCandidatePageStart() const
{
    return m_hasCandidates ? static_cast<int32_t>(m_candidatePageStart) : 0;
}

int32_t CTextInput::GetCandidatePageSize() const
{
    return m_hasCandidates ? static_cast<int32_t>(m_candidatePageSize) : 0;
}

const char16_t* CTextInput::GetCandidate(int32_t index) const
{
    if (!m_hasCandidates || index < 0 || index >= static_cast<int32_t>(m_candidates.size()))
        return nullptr;
    return m_candidates[static_cast<size_t>(index)].c_str();
}

int32_t CTextInput::GetCandidateSelection() const
{
    if (!m_hasCandidates)
        return 0;
    // Korean, and the two listed language ids, report -1 when no input method id is set; every
    // other language gets the stored selection.
    if ((GetPrimaryLanguage() == kLangKorean || m_languageId == 0x0804 || m_languageId == 0x0404) &&
        m_imeId == 0)
        return -1;
    return static_cast<int32_t>(m_candidateSelection);
}

void CTextInput::SyncCandidatePage()
{
    if (!m_hasCandidates)
        return;
    // The page start is the selection rounded down to a whole page: with a selection of 13 and a
    // page size of 9 it is 9; a page size of 0 gives 0.
    uint32_t start =
        m_candidatePageSize ? (m_candidateSelection / m_candidatePageSize) * m_candidatePageSize : 0;
    if (start != m_candidatePageStart)
        ImeSetCandidatePageStart(start);
}

// --- display ---

void CTextInput::AdvanceScroll(const std::string& display, int32_t committedLength, int32_t characters)
{
    // Each step moves over a whole character, using the committed rules below committedLength and
    // the composition rules past it.
    for (int32_t i = 0; i < characters && m_scrollOffset < static_cast<int32_t>(display.size()); ++i)
    {
        uint8_t b = static_cast<uint8_t>(display[static_cast<size_t>(m_scrollOffset)]);
        m_scrollOffset += m_scrollOffset < committedLength ? CharLength(b) : CompositionCharLength(b);
    }
    // A lead byte near the end can claim more bytes than remain, so the offset is clamped to the
    // display length.
    m_scrollOffset = std::min(m_scrollOffset, static_cast<int32_t>(display.size()));
}

void CTextInput::BuildDisplayText(int32_t font)
{
    int32_t lang = GetPrimaryLanguage();
    // Every language except Korean and Japanese shows its composition apart, so only those two
    // take the composition into the width calculation below.
    if (lang != kLangKorean && lang != kLangJapanese)
        m_compositionApart = 1;
    if (m_multiLine)
        return;

    std::string committed = CommittedBytes();
    std::string display = committed;
    std::string comp = CompositionBytes();
    if (!m_compositionApart)
        display += comp;
    int32_t committedLength = static_cast<int32_t>(committed.size());
    auto charWidth = [&](size_t at, int32_t& length)
    {
        length = std::min<int32_t>(CompositionCharLength(static_cast<uint8_t>(comp[at])),
                                   static_cast<int32_t>(comp.size() - at));
        return Measure(font, comp.substr(at, static_cast<size_t>(length)));
    };

    // Japanese with a live composition keeps the clause being converted on screen: f is the first
    // index marked target-converted and n is how many are marked, counted up to the first zero
    // attribute.
    if (lang == kLangJapanese && !m_composition.empty() && !m_compositionApart && !m_attributes.empty() &&
        m_attributes[0] != 0)
    {
        int32_t n = 0, f = -1;
        for (size_t i = 0; i < m_attributes.size() && m_attributes[i] != 0; ++i)
        {
            if (m_attributes[i] == ImeAttrTargetConverted)
            {
                if (f < 0)
                    f = static_cast<int32_t>(i);
                ++n;
            }
        }
        if (f >= 0)
        {
            int32_t h = GetCompositionCaret(true);
            if (h > f)
            {
                // The target clause begins in the part scrolled away: scroll back to it.
                int32_t back = 0, at = 0;
                for (int32_t i = 0; i < h && at < static_cast<int32_t>(comp.size()); ++i)
                {
                    int32_t len = CompositionCharLength(static_cast<uint8_t>(comp[static_cast<size_t>(at)]));
                    if (i >= f)
                        back += len;
                    at += len;
                }
                m_scrollOffset = std::max(0, m_scrollOffset - back);
                return;
            }
            // The width of the visible committed text grows one composition character at a time
            // from the caret until it passes m_displayWidth, so i ends at the first character that
            // does not fit.
            int32_t w = Measure(font, GetVisibleText());
            size_t at = static_cast<size_t>(GetCompositionCaret(false));
            int32_t i = h;
            while (at < comp.size())
            {
                int32_t len = 0;
                w += charWidth(at, len);
                if (w > m_displayWidth)
                    break;
                ++i;
                at += static_cast<size_t>(len);
            }
            int32_t k = i - 1;
            // k is the last character that fits; if the target ends past it at n + f - 1, the view
            // scrolls forward by that many characters, so the whole target is shown.
            if (k >= 0 && k < n + f - 1)
                AdvanceScroll(display, committedLength, n + f - 1 - k);
            return;
        }
    }

    auto widthFrom = [&](int32_t offset)
    {
        return Measure(font, offset < static_cast<int32_t>(display.size())
                                 ? display.substr(static_cast<size_t>(offset))
                                 : std::string());
    };
    // Otherwise the offset is clamped, and the view moves one character at a time until the text
    // from it fits the display width; with a 100-pixel width, 130 pixels of text and 10-pixel
    // characters, it moves 3 characters.
    m_scrollOffset = std::clamp(m_scrollOffset, 0, static_cast<int32_t>(display.size()));
    int32_t w = widthFrom(m_scrollOffset);
    if (w > m_displayWidth)
    {
        while (w > m_displayWidth && m_scrollOffset < static_cast<int32_t>(display.size()))
        {
            AdvanceScroll(display, committedLength, 1);
            w = widthFrom(m_scrollOffset);
        }
    }
    else if (m_scrollOffset > 0 && w < m_displayWidth)
    {
        // When the text has room to spare, the scroll starts again from 0 and finds the smallest
        // offset that fits, so deleting text brings hidden characters back into view.
        m_scrollOffset = 0;
        w = widthFrom(0);
        while (w > m_displayWidth && m_scrollOffset < static_cast<int32_t>(display.size()))
        {
            AdvanceScroll(display, committedLength, 1);
            w = widthFrom(m_scrollOffset);
        }
    }
}

bool CTextInput::ValidateText(const char* text, bool lettersDigitsOnly)
{
    if (!text)
        return false;
    const std::string s = text;
    if (lettersDigitsOnly)
        return std::all_of(s.begin(), s.end(), [](char c) { return IsAlnum(static_cast<uint8_t>(c)); });
    if (s.empty())
        return true;
    int32_t r = ServiceRegion;
    auto western = [](uint8_t c) { return IsAlnum(c) || c == ' ' || c == '-' || c == '.' || c == '_'; };
    for (size_t i = 0; i < s.size();)
    {
        uint8_t c = static_cast<uint8_t>(s[i]);
        // Regions 6, 7, 10 and 12 to 17 check single bytes against the western set; region 7 also
        // allows a few listed high bytes, and region 11 allows digits, a few marks and high bytes.
        if (r == 6 || r == 10 || (r >= 12 && r <= 17))
        {
            if (!western(c))
                return false;
            ++i;
            continue;
        }
        if (r == 7)
        {
            if (!western(c) && c != 0xC4 && c != 0xD6 && c != 0xDC && c != 0xDF && c != 0xE4 && c != 0xF6 &&
                c != 0xFC)
                return false;
            ++i;
            continue;
        }
        if (r == 11)
        {
            if (!((c >= '0' && c <= '9') || c >= 0xC0 || c == 0xA8 || c == 0xB8 || c == '-' || c == '.' ||
                  c == '_'))
                return false;
            ++i;
            continue;
        }
        // In the other regions a one-byte character has to be a letter or a digit, so spaces and
        // punctuation fail there.
        int32_t len = CharLength(c);
        if (len <= 1)
        {
            if (!IsAlnum(c))
                return false;
            ++i;
            continue;
        }
        // Only the first two bytes of a character are checked against the region's ranges; a
        // character cut off at the end of the string fails.
        if (i + static_cast<size_t>(len) > s.size())
            return false;
        uint8_t c2 = static_cast<uint8_t>(s[i + 1]);
        uint32_t both = (static_cast<uint32_t>(c) << 8) | c2;
        bool ok;
        switch (r)
        {
        case 1:
            ok = c >= 0xB0 && c <= 0xC8 && c2 >= 0xA1 && c2 <= 0xFE;
            break;
        case 2:
            ok = c >= 0xAA && c <= 0xFE && c2 >= 0xA0 && c2 <= 0xFE;
            break;
        case 4:
            ok = c >= 0x81 && c <= 0xFE && c2 >= 0x40 && c2 <= 0xFE;
            break;
        case 5:
        case 8:
        case 9:
            ok = (both >= 0xA440 && both <= 0xC67E) || (both >= 0xC940 && both <= 0xF9DC);
            break;
        case 3:
        {
            std::u16string w = platform::text::ToUtf16(s.substr(i, static_cast<size_t>(len)), 65001);
            ok = !w.empty() &&
                 std::all_of(w.begin(), w.end(), [](char16_t u) { return IsAllowedWideChar(u); });
            break;
        }
        // Regions without a range of their own accept any multi-byte character.
        default:
            ok = true;
            break;
        }
        if (!ok)
            return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

// --- messages ---

int32_t CTextInput::HandleMessage(void* window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    int32_t screenState = m_host->GetScreenState();
    // Alphanumeric mode is applied again on every message unless the screen is the world screen
    // and m_inWorld is clear.
    if (m_alphanumericForced && (screenState != kScreenStateWorld || m_inWorld))
        ImeSetAlphanumeric();

    // Create and InputLangChange are handled the same way in both region sets; Create also records
    // the window and marks that an input context may later be attached.
    if (message == ImeMsg::Create && (InGameRegion() || NativeWindowRegion()))
    {
        m_window = window;
        m_savedContext = true;
        OnInputLangChange(ImeGetKeyboardLayout());
        return 1;
    }
    if (message == ImeMsg::InputLangChange && (InGameRegion() || NativeWindowRegion()))
    {
        OnInputLangChange(static_cast<uint32_t>(lParam));
        return 1;
    }

    if (InGameRegion())
    {
        switch (message)
        {
        case ImeMsg::KeyDown:
            // Key presses matter only to region 3, where Shift+Insert pastes.
            if (ServiceRegion == 3)
                OnKeyDown(static_cast<uint32_t>(wParam));
            return 0;
        case ImeMsg::Char:
            if (ServiceRegion == 3)
                OnCharWide(static_cast<char16_t>(wParam));
            else
                OnCharMultiByte(static_cast<uint8_t>(wParam));
            return 1;
        case ImeMsg::ImeStartComposition:
            return 0;
        case ImeMsg::ImeEndComposition:
            OnImeEndComposition();
            return 0;
        case ImeMsg::ImeComposition:
            // A handler that returns true gives 0 to the caller, and false gives 1.
            return OnImeComposition(lParam) ? 0 : 1;
        case ImeMsg::ImeNotify:
            return OnImeNotify(wParam, lParam) ? 0 : 1;
        default:
            return 1;
        }
    }
    if (NativeWindowRegion())
    {
        switch (message)
        {
        case ImeMsg::Char:
            // On the world screen, characters are passed up with 0 until text entry is active.
            if (screenState == kScreenStateWorld && TheInput->textEntryActive == 0)
                return 0;
            OnCharMultiByte(static_cast<uint8_t>(wParam));
            return 1;
        case ImeMsg::ImeEndComposition:
            OnImeEndComposition();
            return 1;
        case ImeMsg::ImeComposition:
            return OnImeComposition(lParam) ? 0 : 1;
        case ImeMsg::ImeNotify:
            OnImeNotify(wParam, lParam);
            return 1;
        default:
            return 1;
        }
    }
    return 1;
}

void CTextInput::OnInputLangChange(uint32_t layout)
{
    // Regions 8 and 12 ignore the layout they are given and use a fixed one.
    if (ServiceRegion == 8)
        layout = 0xE0080404;
    else if (ServiceRegion == 12)
        layout = 0x041F041F;
    m_layout = layout;
    m_languageId = static_cast<uint16_t>(layout & 0xFFFF);
    // The order matters: CheckInputLocale reads the language and layout set here, and the
    // composition window is flagged for repositioning last.
    m_imeCodePage = CodePageFromLangId(m_languageId);
    CheckInputLocale();
    ComputeImeId();
    SetupImeApi();
    m_compWindowPending = 1;
}

void CTextInput::CheckInputLocale()
{
    int32_t lang = GetPrimaryLanguage();
    if (lang == kLangChinese)
    {
        if (m_languageId == 0x0804)
        {
            // m_imeId is computed here first because OnInputLangChange computes it only after this
            // method runs.
            ComputeImeId();
            m_verticalCandidates = m_imeId == 0 ? 1 : 0;
        }
        else
        {
            m_verticalCandidates = 1;
        }
    }
    else if (lang == kLangJapanese)
    {
        m_verticalCandidates = 1;
    }
    else if (lang == kLangKorean)
    {
        m_verticalCandidates = 0;
    }

    bool russian = ImeGetKeyboardLayout() == 0x04190419;
    if (ImeHasContext())
    {
        if (lang == kLangChinese && ImeIsImeLayout(m_layout))
            m_imeState = (ImeGetConversionMode() & ImeModeNative) ? 1 : 2;
        else if (ServiceRegion == 11)
            m_imeState = russian ? 1 : 0;
        else
            m_imeState = (ImeIsImeLayout(m_layout) && ImeGetOpenStatus()) ? 1 : 0;
    }
    else
    {
        m_imeState = ServiceRegion == 11 && russian ? 1 : 0;
    }
}

void CTextInput::ComputeImeId()
{
    m_imeId = 0;
    m_imeFileVersion = 0;
    if (m_layout != 0xE0080404 && m_layout != 0xE0090404 && m_layout != 0xE00E0804)
        return;
    // The known Chinese input methods are files of a Windows system; here no input method has a
    // file name, so none of them is ever recognised.
    std::string name;
    if (!ImeGetImeFileName(m_layout, name))
        return;
}

void CTextInput::SetupImeApi()
{
    // No input method here offers its own reading-string entry points.
    std::string name;
    ImeGetImeFileName(m_layout, name);
}

bool CTextInput::OnImeComposition(int64_t lParam)
{
    // A composition is refused once the committed text has reached the limit, so nothing can be
    // typed past it through the input method.
    if ((lParam & ImeCompStr) && ImeHasContext())
    {
        if (GetLength(true, false) >= m_maxLength)
        {
            ImeCancelComposition();
            return true;
        }
        m_composition = ImeGetCompositionString();
        m_attributes = ImeGetCompositionAttributes();
        // Attributes and clauses are capped at 256 entries.
        if (m_attributes.size() > 256)
            m_attributes.resize(256);
        m_compositionCaret = std::max(0, ImeGetCursorPos());
        m_clauses = ImeGetCompositionClauses();
        if (m_clauses.size() > 256)
            m_clauses.resize(256);
        // For Korean, the committed text and the composition together must fit, and a composition
        // that goes over is dropped.
        if (GetPrimaryLanguage() == kLangKorean && GetLength(true, true) > m_maxLength)
        {
            m_composition.clear();
            ImeCancelComposition();
            return true;
        }
    }
    if ((lParam & ImeResultStr) && ImeHasContext())
    {
        std::u16string result = ImeGetResultString();
        DropKoreanTrailingChar(result);
        AppendResult(result);
        // Byte text can go over the limit when a result is appended, so it is cut back by whole
        // characters; UTF-16 text is limited unit by unit in AppendResult instead.
        if (GetLength(true, false) > m_maxLength && !m_byteText.empty())
            TruncateText(m_countBytes != 0, m_maxLength);
        return true;
    }
    // When no flag is handled, only the native-window region reports false, which makes
    // HandleMessage return 1.
    return !NativeWindowRegion();
}

void CTextInput::AppendResult(const std::u16string& result)
{
    if (ServiceRegion == 3)
    {
        // Region 3 keeps its text as UTF-16: a committed result is typed in unit by unit.
        for (char16_t u : result)
        {
            // The first unit that goes over the length or width limit ends the result, while units
            // outside the allowed set are skipped and the loop goes on.
            if (RejectWideChar(u))
                break;
            if (IsAllowedWideChar(u))
                m_wideText.push_back(u);
        }
        return;
    }
    m_byteText += platform::text::FromUtf16(result, m_imeCodePage);
}

void CTextInput::DropKoreanTrailingChar(std::u16string& result)
{
    if (m_allowAll || GetPrimaryLanguage() != kLangKorean)
        return;
    // Only results of exactly two UTF-16 units are looked at further.
    size_t bytes = result.size() * 2;
    if (bytes != 4 && bytes != 5)
        return;
    std::string two = platform::text::FromUtf16(result.substr(0, 2), m_imeCodePage);
    // When the two units turn into a double-byte character and then a single forbidden byte, such
    // as an apostrophe outside regions 1 and 17, only the first unit is kept.
    if (two.size() == 3 && platform::text::IsDbcsLeadByte(m_imeCodePage, static_cast<uint8_t>(two[0])) &&
        !platform::text::IsDbcsLeadByte(m_imeCodePage, static_cast<uint8_t>(two[2])) &&
        IsForbiddenChar(static_cast<uint8_t>(two[2])))
        result.resize(1);
}

bool CTextInput::OnImeEndComposition()
{
    m_compositionApart = 0;
    m_composition.clear();
    m_reading.clear();
    // Ending a composition can leave byte text over the limit, and it is cut back again here.
    if (GetLength(true, false) > m_maxLength && !m_byteText.empty())
        TruncateText(m_countBytes != 0, m_maxLength);
    return true;
}

bool CTextInput::OnImeNotify(uint64_t command, int64_t lParam)
{
    switch (command)
    {
    case ImeNotifyOpenCandidate:
    case ImeNotifyChangeCandidate:
    {
        m_candidateOpen = 1;
        if (ImeHasContext())
        {
            // Korean closes the candidate window and never fills the candidate list.
            if (GetPrimaryLanguage() == kLangKorean)
            {
                ImeCloseCandidate();
            }
            else
            {
                m_reading.clear();
                ImeCandidateList list;
                // An empty or failed list leaves the flag and the list from the previous
                // notification as they were.
                if (ImeGetCandidateList(list) && !list.candidates.empty())
                {
                    m_hasCandidates = true;
                    m_candidates = list.candidates;
                    m_candidateSelection = list.selection;
                    m_candidatePageStart = list.pageStart;
                    m_candidatePageSize = list.pageSize;
                }
            }
        }
        return true;
    }
    case ImeNotifyCloseCandidate:
        m_candidateOpen = 0;
        m_hasCandidates = false;
        m_candidates.clear();
        return true;
    case ImeNotifySetConversionMode:
    case ImeNotifySetOpenStatus:
        CheckInputLocale();
        return true;
    case ImeNotifyPrivate:
        ReadReadingString();
        // The reading string is cleared before the id and lParam decide whether the notification
        // is consumed.
        return PrivateNotifyConsumed(m_imeId, lParam);
    default:
        return false;
    }
}

void CTextInput::ReadReadingString()
{
    // Only the known Chinese input methods have a reading string, and none is known here.
    m_reading.clear();
}

bool CTextInput::IsForbiddenChar(uint8_t c) const
{
    if (m_allowAll)
        return false;
    // Regions 1 and 17 allow only letters and digits, and the others block only the apostrophe;
    // m_allowAll lifts every limit.
    if (ServiceRegion == 1 || ServiceRegion == 17)
        return !IsAlnum(c);
    return c == '\'';
}

bool CTextInput::OnCharMultiByte(uint8_t c)
{
    // Byte 8 is backspace, and any other control byte is dropped.
    if (c == 8)
    {
        Backspace();
        return true;
    }
    if (c < 32)
        return true;
    if (m_host->IsSecurityCodeEntry() && !(c >= '0' && c <= '9'))
        return true;
    if (IsForbiddenChar(c))
        return true;
    // Bytes come in one message at a time, so a double-byte character is appended as two separate
    // bytes, each checked against the limit.
    if (GetLength(true, false) < m_maxLength)
        m_byteText.push_back(static_cast<char>(c));
    return true;
}

void CTextInput::Backspace()
{
    size_t last = 0, i = 0;
    bool any = false;
    // Character lengths are known only from lead bytes, so the walk starts at the front to find
    // where the last character begins: for a, then a 2-byte character XY, it stops with last at 1
    // and keeps a.
    while (i < m_byteText.size())
    {
        last = i;
        any = true;
        i += static_cast<size_t>(CharLength(static_cast<uint8_t>(m_byteText[i])));
    }
    if (any)
        m_byteText.resize(last);
}

void CTextInput::TruncateText(bool countBytes, int32_t limit)
{
    size_t i = 0;
    int32_t chars = 0;
    while (i < m_byteText.size())
    {
        size_t len = static_cast<size_t>(CharLength(static_cast<uint8_t>(m_byteText[i])));
        len = std::min(len, m_byteText.size() - i);
        // Only whole characters are kept: with a 3-byte limit and text a, XY, b, it keeps a and
        // XY, 3 bytes, and never splits XY.
        if (countBytes ? static_cast<int64_t>(i + len) > limit : chars + 1 > limit)
            break;
        i += len;
        ++chars;
    }
    m_byteText.resize(i);
}

bool CTextInput::IsAllowedWideChar(char16_t u)
{
    static const char16_t kAllowed[] = {0xC0,  0xC1,  0xC2,  0xC3,  0xC8,  0xC9,  0xCA,  0xCC,  0xCD,  0xD0,
                                        0xD2,  0xD3,  0xD4,  0xD5,  0xD9,  0xDA,  0xDD,  0xE0,  0xE1,  0xE2,
                                        0xE3,  0xE8,  0xE9,  0xEA,  0xEC,  0xED,  0xF2,  0xF3,  0xF4,  0xF5,
                                        0xF9,  0xFA,  0xFD,  0x102, 0x103, 0x110, 0x111, 0x128, 0x129, 0x169,
                                        0x16A, 0x1A0, 0x1A1, 0x1AF, 0x1B0, 0x1CD, 0x1CE};
    if (u < 0x80)
        return true;
    if (u >= 0x1EA0 && u <= 0x1EF9)
        return true;
    // Code points below 0x80 and the 0x1EA0 to 0x1EF9 block are allowed, but between 0xC0 and
    // 0x24F only the listed values are; everything else is refused.
    if (u >= 0xC0 && u <= 0x24F)
        return std::find(std::begin(kAllowed), std::end(kAllowed), u) != std::end(kAllowed);
    return false;
}

bool CTextInput::OnCharWide(char16_t u)
{
    if (u == 8)
    {
        // Backspace takes off one UTF-16 unit, and tab, line feed, carriage return and escape are
        // ignored.
        if (!m_wideText.empty())
            m_wideText.pop_back();
        return true;
    }
    if (u == 9 || u == 10 || u == 13 || u == 27)
        return true;
    if (!RejectWideChar(u) && IsAllowedWideChar(u))
        m_wideText.push_back(u);
    return true;
}

bool CTextInput::RejectWideChar(char16_t u)
{
    // The unit is added on trial so that GetLength counts it, then always removed; if the text is
    // already over the limit, for example after SetTextF, earlier units are also removed until it
    // fits.
    m_wideText.push_back(u);
    if (GetLength(true, false) > m_maxLength)
    {
        m_wideText.pop_back();
        while (!m_wideText.empty() && GetLength(true, false) > m_maxLength)
            m_wideText.pop_back();
        return true;
    }
    m_wideText.pop_back();
    // With a pixel limit set, the unit is refused when the text plus the unit would measure wider
    // than m_pixelLimit in font 0.
    if (m_pixelLimitOn && u != 0)
    {
        std::u16string candidate = m_wideText + u;
        if (m_host->MeasureTextW(0, candidate) > m_pixelLimit)
            return true;
    }
    return false;
}

bool CTextInput::OnKeyDown(uint32_t key)
{
    if (key == ImeVkInsert && InputIsShiftDown())
        PasteClipboard();
    return true;
}

void CTextInput::PasteClipboard()
{
    std::u16string text;
    if (!ImeGetClipboardText(text))
        return;
    for (char16_t u : text)
    {
        // Pasting stops at the first NUL or at the first unit over a limit, and skips units
        // outside the allowed set.
        if (u == 0)
            break;
        if (RejectWideChar(u))
            break;
        if (IsAllowedWideChar(u))
            m_wideText.push_back(u);
    }
}

void CTextInput::SaveLengths()
{
    m_lastCompositionLength = static_cast<int32_t>(m_composition.size());
    m_lastReadingLength = static_cast<int32_t>(m_reading.size());
}

void CTextInput::LoadImm32()
{
    // The input-method layer needs nothing loaded at run time.
}

CTextInput* TheTextInput = nullptr;

void CreateTextInput()
{
    // Calling this again while an instance exists keeps that instance; DestroyTextInput resets the
    // pointer so that a new one can be made.
    if (!TheTextInput)
        TheTextInput = new CTextInput();
}

void DestroyTextInput()
{
    delete TheTextInput;
    TheTextInput = nullptr;
}
