#include "core/AmbientSound.h"

#include "core/Localizer.h"

#include <QJsonValue>

namespace vr {

namespace {

using Category = AmbientSound::SoundCategory;

struct CatalogueEntry
{
    const char16_t *id;
    const char16_t *name;
    const char16_t *icon;
    Category category;
};

constexpr CatalogueEntry kCatalogue[] = {
    {u"Fire", u"Feu de bois", u"flame.fill", Category::nature},
    {u"Stream", u"Ruisseau", u"water.waves", Category::nature},
    {u"Rain", u"Pluie", u"cloud.rain.fill", Category::nature},
    {u"Ocean", u"Océan", u"water.waves.and.arrow.up", Category::nature},
    {u"Night", u"Nuit", u"moon.stars.fill", Category::nature},
    {u"RainOnRoof", u"Pluie sur toit", u"roof.fill", Category::nature},
    {u"WhiteNoise", u"Bruit Blanc", u"waveform.path.ecg", Category::noise},
    {u"BrownNoise", u"Bruit Sombre", u"waveform.path", Category::noise},
    {u"PinkNoise", u"Bruit Rose", u"waveform", Category::noise},
    {u"Babble", u"Brouhaha", u"person.2.wave.2.fill", Category::focus},
    {u"Train", u"Train", u"tram.fill", Category::focus},
    {u"Airplane", u"Avion", u"airplane", Category::focus},
    {u"Boat", u"Bateau", u"ferry.fill", Category::focus},
    {u"Bus", u"Bus", u"bus.fill", Category::focus},
    {u"Steam", u"Vapeur", u"smoke.fill", Category::noise},
    {u"QuietNight", u"Nuit Calme", u"moon.fill", Category::nature},
};

// The keys displayKey() and categoryKey() build at run time, listed for the
// key-coverage check of the language tables.
[[maybe_unused]] const QString kDisplayKeys[] = {
    VR_KEY("sound_fire"), VR_KEY("sound_stream"), VR_KEY("sound_rain"), VR_KEY("sound_ocean"),
    VR_KEY("sound_night"), VR_KEY("sound_rainonroof"), VR_KEY("sound_whitenoise"),
    VR_KEY("sound_brownnoise"), VR_KEY("sound_pinknoise"), VR_KEY("sound_babble"),
    VR_KEY("sound_train"), VR_KEY("sound_airplane"), VR_KEY("sound_boat"), VR_KEY("sound_bus"),
    VR_KEY("sound_steam"), VR_KEY("sound_quietnight"),
    VR_KEY("category_nature"), VR_KEY("category_noise"), VR_KEY("category_focus"),
};

} // namespace

QString AmbientSound::displayKey() const
{
    return QStringLiteral("sound_") + id.toLower();
}

QString AmbientSound::categoryKey(SoundCategory category)
{
    return QStringLiteral("category_") + rawValue(category);
}

QString AmbientSound::rawValue(SoundCategory category)
{
    switch (category) {
    case Category::nature:
        return QStringLiteral("nature");
    case Category::noise:
        return QStringLiteral("noise");
    case Category::focus:
        return QStringLiteral("focus");
    }
    return {};
}

std::optional<AmbientSound::SoundCategory> AmbientSound::categoryFromRawValue(const QString &raw)
{
    for (Category c : allCategories())
        if (raw == rawValue(c))
            return c;
    return std::nullopt;
}

QList<AmbientSound::SoundCategory> AmbientSound::allCategories()
{
    return {Category::nature, Category::noise, Category::focus};
}

QJsonObject AmbientSound::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("category"), rawValue(category)},
        {QStringLiteral("isDownloaded"), isDownloaded},
        {QStringLiteral("downloadProgress"), downloadProgress},
        {QStringLiteral("isDownloading"), isDownloading},
    };
}

std::optional<AmbientSound> AmbientSound::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue icon = object.value(QStringLiteral("icon"));
    const QJsonValue category = object.value(QStringLiteral("category"));
    const QJsonValue downloaded = object.value(QStringLiteral("isDownloaded"));
    const QJsonValue progress = object.value(QStringLiteral("downloadProgress"));
    const QJsonValue downloading = object.value(QStringLiteral("isDownloading"));
    if (!id.isString() || !name.isString() || !icon.isString() || !category.isString()
        || !downloaded.isBool() || !progress.isDouble() || !downloading.isBool())
        return std::nullopt;
    const auto c = categoryFromRawValue(category.toString());
    if (!c)
        return std::nullopt;
    AmbientSound sound;
    sound.id = id.toString();
    sound.name = name.toString();
    sound.icon = icon.toString();
    sound.category = *c;
    sound.isDownloaded = downloaded.toBool();
    sound.downloadProgress = progress.toDouble();
    sound.isDownloading = downloading.toBool();
    return sound;
}

const QList<AmbientSound> &AmbientSound::catalogue()
{
    static const QList<AmbientSound> sounds = [] {
        QList<AmbientSound> out;
        for (const CatalogueEntry &e : kCatalogue) {
            AmbientSound s;
            s.id = QString::fromUtf16(e.id);
            s.name = QString::fromUtf16(e.name);
            s.icon = QString::fromUtf16(e.icon);
            s.category = e.category;
            out.append(s);
        }
        return out;
    }();
    return sounds;
}

} // namespace vr
