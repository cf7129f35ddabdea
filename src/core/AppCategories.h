#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vr {

// The usage category of an application, one of nine keys that are also
// localisation keys. Resolution, first rule that answers wins:
//   1. the fixed overrides (exact identifier),
//   2. the supported browsers,
//   3. the category the application declares (its .desktop Categories list),
//   4. keyword lists tried on the lower-cased identifier,
//   5. "category_other".
class AppCategories final
{
public:
    static constexpr const char *kProductivity = "category_productivity";
    static constexpr const char *kDevelopment = "category_development";
    static constexpr const char *kCommunication = "category_communication";
    static constexpr const char *kNavigation = "category_navigation";
    static constexpr const char *kSocial = "category_social";
    static constexpr const char *kEntertainment = "category_entertainment";
    static constexpr const char *kSystem = "category_system";
    static constexpr const char *kDesign = "category_design";
    static constexpr const char *kOther = "category_other";

    // The nine keys, in the order above.
    static const QStringList &allKeys();

    // Exact, case-sensitive identifier → key; the original identifiers and
    // their Linux desktop-file ids.
    static const QHash<QString, QString> &manualOverrides();

    // The declared category. declaredCategories is the application's .desktop
    // Categories list; none (or an empty list) means it declares nothing and
    // the keyword lists decide.
    static QString resolveCategory(const QString &bundleID,
                                   const std::optional<QStringList> &declaredCategories = std::nullopt);

    // A .desktop Categories list → key; none for a list that names only generic
    // categories (toolkit, desktop, "Application", "Network", "Utility", "X-…")
    // or nothing, "category_other" for a list the table does not know. The
    // table's rows are tried in order; the first row naming any listed category
    // decides.
    static std::optional<QString> mapDesktopCategories(const QStringList &categories);

    // An application-category value of the original platform → key; exact and
    // case-sensitive, "category_other" for any value it does not know.
    static QString mapSystemCategory(const QString &declaredValue);

    // Keyword lists tried in order on the lower-cased identifier (substrings).
    static std::optional<QString> guessCategoryFromBundleID(const QString &bundleID);
};

} // namespace vr
