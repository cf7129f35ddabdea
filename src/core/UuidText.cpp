#include "core/UuidText.h"

#include <array>

namespace vr {

namespace {

// Each character's value as a hex digit, or -1.
constexpr std::array<qint8, 256> kHexDigits = [] {
    std::array<qint8, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c)
        digits['0' + c] = qint8(c);
    for (int c = 0; c < 6; ++c) {
        digits['a' + c] = qint8(10 + c);
        digits['A' + c] = qint8(10 + c);
    }
    return digits;
}();

// The 36 characters xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx into 16 bytes; false for
// anything else.
bool readCanonical(const char *text, uchar (&bytes)[16])
{
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return false;
    // Where each byte's two digits start.
    static constexpr int kStarts[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    int invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const int high = kHexDigits[uchar(text[kStarts[i]])];
        const int low = kHexDigits[uchar(text[kStarts[i] + 1])];
        invalid |= high | low;
        bytes[i] = uchar(high << 4 | low);
    }
    return invalid >= 0;
}

} // namespace

QUuid uuidFromText(QUtf8StringView text)
{
    const char *data = text.data();
    qsizetype size = text.size();
    if (size == 38 && data[0] == '{' && data[37] == '}') {
        ++data;
        size = 36;
    }
    uchar bytes[16];
    if (size == 36 && readCanonical(data, bytes)) {
        const uchar *b = bytes;
        return QUuid(uint(b[0]) << 24 | uint(b[1]) << 16 | uint(b[2]) << 8 | b[3], ushort(b[4] << 8 | b[5]),
                     ushort(b[6] << 8 | b[7]), b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    }
    return QUuid::fromString(QAnyStringView(text));
}

} // namespace vr
