#include "core/FormatString.h"

#include <cmath>

namespace vr {

namespace {

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
        || v.typeId() == QMetaType::QChar;
}

struct Spec
{
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    int width = -1;
    int precision = -1;
};

QString pad(QString body, const Spec &spec, bool numeric)
{
    if (spec.width < 0 || body.size() >= spec.width)
        return body;
    const qsizetype fill = spec.width - body.size();
    if (spec.leftAlign)
        return body + QString(fill, u' ');
    if (spec.zeroPad && numeric) {
        qsizetype signLen = (body.startsWith(u'-') || body.startsWith(u'+') || body.startsWith(u' ')) ? 1 : 0;
        return body.left(signLen) + QString(fill, u'0') + body.mid(signLen);
    }
    return QString(fill, u' ') + body;
}

QString withSign(QString body, bool negative, const Spec &spec)
{
    if (negative)
        return u'-' + body;
    if (spec.plus)
        return u'+' + body;
    if (spec.space)
        return u' ' + body;
    return body;
}

// Formats one argument; returns a null QString when the argument cannot be shown.
QString formatOne(QChar conv, const Spec &spec, const QVariant &arg, const QLocale &locale)
{
    switch (conv.unicode()) {
    case 'd':
    case 'i': {
        if (!isIntegral(arg))
            return {};
        const qlonglong v = arg.toLongLong();
        QString digits = QString::number(v < 0 ? -(v + 1) + 1ULL : qulonglong(v));
        if (spec.precision >= 0 && digits.size() < spec.precision)
            digits = QString(spec.precision - digits.size(), u'0') + digits;
        return pad(withSign(digits, v < 0, spec), spec, spec.precision < 0);
    }
    case 'u': {
        if (!isIntegral(arg))
            return {};
        return pad(QString::number(arg.toULongLong()), spec, true);
    }
    case 'x':
    case 'X': {
        if (!isIntegral(arg))
            return {};
        QString s = QString::number(arg.toULongLong(), 16);
        return pad(conv == u'X' ? s.toUpper() : s, spec, true);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        if (!isFloating(arg) && !isIntegral(arg))
            return {};
        const double v = arg.toDouble();
        const int precision = spec.precision >= 0 ? spec.precision : 6;
        QString body;
        if (std::isnan(v)) {
            body = QStringLiteral("nan");
        } else if (std::isinf(v)) {
            body = withSign(QStringLiteral("inf"), v < 0, spec);
        } else {
            const char f = char(conv.toLower().toLatin1());
            QLocale l = locale;
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            body = withSign(l.toString(std::fabs(v), f, precision), std::signbit(v) && v != 0.0, spec);
            if (conv.isUpper())
                body = body.toUpper();
        }
        return pad(body, spec, true);
    }
    case '@':
    case 's': {
        QString s;
        if (isText(arg))
            s = arg.toString();
        else if (isIntegral(arg))
            s = QString::number(arg.toLongLong());
        else if (isFloating(arg))
            s = locale.toString(arg.toDouble(), 'g', 15);
        else
            return {};
        if (spec.precision >= 0)
            s = s.left(spec.precision);
        return pad(s, spec, false);
    }
    case 'c': {
        if (arg.typeId() == QMetaType::QChar)
            return pad(QString(arg.toChar()), spec, false);
        if (isIntegral(arg)) {
            const char32_t c = char32_t(arg.toUInt());
            return pad(QString::fromUcs4(&c, 1), spec, false);
        }
        return {};
    }
    default:
        return {};
    }
}

} // namespace

QString formatString(const QString &format, const QVariantList &args, const QLocale &locale)
{
    QString out;
    out.reserve(format.size() + 16);
    int nextArg = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype start = i;
        ++i;
        if (i < n && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // Optional position "N$".
        int position = -1;
        {
            qsizetype j = i;
            int number = 0;
            while (j < n && format[j].isDigit() && number < 100000)
                number = number * 10 + format[j++].digitValue();
            if (j > i && j < n && format[j] == u'$' && number > 0) {
                position = number - 1;
                i = j + 1;
            }
        }
        Spec spec;
        for (; i < n; ++i) {
            const QChar f = format[i];
            if (f == u'-')
                spec.leftAlign = true;
            else if (f == u'0')
                spec.zeroPad = true;
            else if (f == u'+')
                spec.plus = true;
            else if (f == u' ')
                spec.space = true;
            else if (f == u'#' || f == u'\'')
                continue;
            else
                break;
        }
        if (i < n && format[i].isDigit()) {
            spec.width = 0;
            while (i < n && format[i].isDigit() && spec.width < 10000)
                spec.width = spec.width * 10 + format[i++].digitValue();
        }
        if (i < n && format[i] == u'.') {
            ++i;
            spec.precision = 0;
            while (i < n && format[i].isDigit() && spec.precision < 10000)
                spec.precision = spec.precision * 10 + format[i++].digitValue();
        }
        // Length modifiers carry no meaning once the arguments are typed.
        while (i < n && (format[i] == u'l' || format[i] == u'h' || format[i] == u'q' || format[i] == u'z'
                         || format[i] == u'j' || format[i] == u't' || format[i] == u'L'))
            ++i;
        if (i >= n) {
            out += format.mid(start);
            break;
        }
        const QChar conv = format[i++];
        const int index = position >= 0 ? position : nextArg++;
        QString piece;
        if (index >= 0 && index < args.size())
            piece = formatOne(conv, spec, args.at(index), locale);
        if (piece.isNull())
            out += format.mid(start, i - start);
        else
            out += piece;
    }
    return out;
}

} // namespace vr
