#include "core/Trimming.h"

namespace vr {

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool isSpaceOrNewline(QChar c)
{
    return isHorizontalSpace(c) || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x0B)
           || c == QChar(0x0C) || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

template<class Pred>
QString trimmedBy(const QString &text, Pred pred)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && pred(text.at(begin)))
        ++begin;
    while (end > begin && pred(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString trimmedWhitespaces(const QString &text)
{
    return trimmedBy(text, isHorizontalSpace);
}

QString trimmedWhitespacesAndNewlines(const QString &text)
{
    return trimmedBy(text, isSpaceOrNewline);
}

} // namespace vr
