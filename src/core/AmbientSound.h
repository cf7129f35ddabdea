#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vr {

// One looping background sound the user can play during a focus session.
struct AmbientSound
{
    enum class SoundCategory { nature, noise, focus };

    QString id;   // also the base name of the sound's file
    QString name; // French name, used in log lines only
    QString icon; // symbol name of the icon map
    SoundCategory category = SoundCategory::nature;
    bool isDownloaded = false;     // a file for the sound was found
    double downloadProgress = 0.0; // 1 when the file was found, else 0
    bool isDownloading = false;    // nothing downloads sounds: always false

    // The localisation key of the name screens show: "sound_" + lower-cased id.
    QString displayKey() const;
    // The key of a category's title: "category_" + its raw text.
    static QString categoryKey(SoundCategory category);

    // The raw text of a category ("nature", "noise", "focus"), and back; any
    // other text, letter case included, gives no category.
    static QString rawValue(SoundCategory category);
    static std::optional<SoundCategory> categoryFromRawValue(const QString &raw);

    // A keyed object of the seven fields, the category as its raw text. Decoding
    // needs every key with the right type and a known category.
    QJsonObject toJson() const;
    static std::optional<AmbientSound> fromJson(const QJsonObject &object);

    // The sixteen sounds, in their fixed order, availability not filled in.
    static const QList<AmbientSound> &catalogue();
    static QList<SoundCategory> allCategories();

    friend bool operator==(const AmbientSound &, const AmbientSound &) = default;
};

} // namespace vr

Q_DECLARE_METATYPE(vr::AmbientSound)
