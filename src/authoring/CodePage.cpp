/*
 * Maps font charset numbers to Windows code pages and converts text between those code pages and
 * Unicode through iconv. TCodePageDecoder opens one iconv descriptor per code page and direction
 * and caches it in handles_. Open tries the known iconv names first, then a generic "CP<n>" name,
 * and finally falls back to the Windows-1252 descriptor. Decode and Encode reset the cached
 * descriptor's shift state before each use. The destructor closes each distinct descriptor exactly
 * once.
 */
#include "authoring/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <set>
#include <string>
#include <vector>

namespace CodePage {

int ForCharset(int charset)
{
    // Charsets not listed here fall to 0, which stands for no specific code page.
    switch (charset) {
    case 77:
        return 10000; // Mac Roman
    case 128:
        return 932; // Shift-JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GBK
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Central European
    case 254:
        return 437; // PC-437
    case 255:
        return 850; // OEM
    default:
        return 0; // ANSI, DEFAULT, SYMBOL and unknown sets
    }
}

} // namespace CodePage

namespace {

// Indexed by codePage - 28591 in IconvNames, so the nine entries cover exactly 28591..28599. For
// example, 28595 gives index 4, "ISO-8859-5".
const char* const kIsoLatin[] = {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3",
                                 "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
                                 "ISO-8859-7", "ISO-8859-8", "ISO-8859-9"};

// iconv names to try for a Windows code page, most specific first.
std::vector<const char*> IconvNames(int codePage)
{
    // A code page not listed here gets no names, so Open tries only the generic "CP<n>" name for
    // it.
    switch (codePage) {
    case 936:
        return {"CP936", "GBK"};
    case 950:
        return {"CP950", "BIG5"};
    case 932:
        return {"CP932", "SHIFT_JIS"};
    case 949:
        return {"CP949", "EUC-KR"};
    case 1361:
        return {"JOHAB"};
    case 10000:
        return {"MACINTOSH"};
    case 10001:
        return {"SHIFT_JIS"}; // Mac Japanese
    case 10002:
        return {"BIG5"}; // Mac traditional Chinese
    case 10003:
        return {"EUC-KR"}; // Mac Korean
    case 10008:
    case 20936:
    case 51936:
        return {"GB2312", "EUC-CN"}; // simplified Chinese, GB 2312 only
    case 20127:
        return {"ASCII"};
    case 20866:
        return {"KOI8-R"};
    case 21866:
        return {"KOI8-U"};
    case 20932:
    case 51932:
        return {"EUC-JP"};
    case 51949:
        return {"EUC-KR"};
    case 54936:
        return {"GB18030"};
    case 65000:
        return {"UTF-7"};
    case 65001:
        return {"UTF-8"};
    default:
        if (codePage >= 28591 && codePage <= 28599)
            return {kIsoLatin[codePage - 28591]};
        return {};
    }
}

// iconv_open reports failure as (iconv_t)-1. A failed open is cached in handles_ like a real
// handle, so the same code page is not retried on every call.
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

} // namespace

TCodePageDecoder::~TCodePageDecoder()
{
    // Code pages iconv does not know share the Windows-1252 handle: each
    // handle is closed once, however many code pages it stands for.
    std::set<void*> open;
    for (const auto& entry : handles_) {
        if (entry.second != kNoHandle)
            open.insert(entry.second);
    }
    for (void* handle : open)
        iconv_close(static_cast<iconv_t>(handle));
}

void* TCodePageDecoder::Open(int codePage, bool toUnicode)
{
    // The cache key pairs the code page with the direction because an iconv descriptor converts
    // one way only.
    const auto key = std::make_pair(codePage, toUnicode);
    auto found = handles_.find(key);
    if (found != handles_.end())
        return found->second;
    std::vector<std::string> names;
    for (const char* n : IconvNames(codePage))
        names.emplace_back(n);
    // The generic name is always tried last. For example, 20866 tries "KOI8-R" and then "CP20866".
    names.push_back("CP" + std::to_string(codePage));
    iconv_t handle = kNoHandle;
    for (const std::string& name : names) {
        handle =
            toUnicode ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        if (handle != kNoHandle)
            break;
    }
    // The recursion ends because 1252 itself never falls back. Any code page iconv cannot open
    // then shares the 1252 descriptor, one map entry per key. If even 1252 cannot be opened,
    // kNoHandle is stored and returned.
    if (handle == kNoHandle && codePage != 1252)
        handle = static_cast<iconv_t>(Open(1252, toUnicode));
    handles_[key] = handle;
    return handle;
}

QString TCodePageDecoder::Decode(int codePage, const QByteArray& bytes)
{
    QString text;
    // Empty input returns an empty string before any descriptor is opened.
    if (bytes.isEmpty())
        return text;
    iconv_t cd = static_cast<iconv_t>(Open(codePage, true));
    // With no converter at all, each byte is read as the Latin-1 character of the same value.
    if (cd == kNoHandle)
        return QString::fromLatin1(bytes);
    // Resets shift state that a cached descriptor may carry over from an earlier call which
    // stopped in the middle of a sequence.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> out(static_cast<size_t>(bytes.size()) * 4 + 8);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    // Each pass converts into the buffer from its start and appends whatever was written. A pass
    // that ends on E2BIG therefore just flushes the buffer, and the loop goes on.
    while (inLeft > 0) {
        char* to = out.data();
        size_t outLeft = out.size();
        const size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
        // (out.size() - outLeft) / 2 counts the UTF-16LE code units written. Output is appended
        // even when iconv stopped on an error, so the text before a bad byte is kept.
        text.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()),
                                       static_cast<qsizetype>((out.size() - outLeft) / 2)));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // An invalid or incomplete sequence: mark it and go on after its
            // first byte, so one broken lead byte costs one character.
            text.append(QChar(0xFFFD));
            ++in;
            --inLeft;
            // After the bad byte is skipped, the state is reset so the next byte is read as the
            // start of a new sequence.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

// ok must be non-null. It stays false on every failure path, and the result is then empty. Empty
// text converts successfully with ok true, so only ok tells a failure from empty output.
QByteArray TCodePageDecoder::Encode(int codePage, const QString& text, bool* ok)
{
    *ok = false;
    iconv_t cd = static_cast<iconv_t>(Open(codePage, false));
    if (cd == kNoHandle)
        return {};
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> out(static_cast<size_t>(text.size()) * 4 + 8);
    // The QString's UTF-16 storage is fed in place as bytes, two per code unit, without copying.
    char* in = reinterpret_cast<char*>(const_cast<ushort*>(text.utf16()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* to = out.data();
    size_t outLeft = out.size();
    // Unlike Decode, any character the target code page cannot represent fails the whole call;
    // nothing is substituted for it.
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1))
        return {};
    // The flushing call, with no input, writes any closing shift sequence that a stateful encoding
    // such as UTF-7 needs. A failure here also fails the call.
    if (iconv(cd, nullptr, nullptr, &to, &outLeft) == static_cast<size_t>(-1))
        return {};
    *ok = true;
    return QByteArray(out.data(), static_cast<qsizetype>(out.size() - outLeft));
}
