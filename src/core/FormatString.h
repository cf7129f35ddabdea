#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace vr {

// printf-style formatting of a translated text with typed arguments:
// %d %i %u %ld %lld %x %@ %s %c %f %.Nf %e %g %%, flags, width, precision and the
// positional forms (%1$@). Numbers follow the given locale's decimal separator.
// A placeholder whose argument is missing or of a kind it cannot show is left
// as it stands; nothing here can crash on a mismatched format.
QString formatString(const QString &format, const QVariantList &args, const QLocale &locale);

} // namespace vr
