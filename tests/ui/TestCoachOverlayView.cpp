// The coach's card: shown with the newest message while the coach is visible, the
// text replaced in place, closed by its button and by the coach's delay, back with
// the next message through its entrance; long and markup-looking texts; the
// avatar's breathing ring.

#include "services/AICoachService.h"
#include "ui/kit/CardShadow.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ParagraphText.h"
#include "ui/kit/SymbolButton.h"
#include "ui/shell/CoachOverlayView.h"
#include "support/ManualClock.h"
#include "support/RecordingGuards.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace vr;

namespace {

struct Fixture
{
    void say(const QString &text)
    {
        coach.addMessage(CoachMessage{QUuid::createUuid(), text, clock.now(), CoachMessage::MessageType::warning});
    }

    test::TestEnvironment env;
    test::ManualClock clock;
    QStringList calls;
    test::RecordingApplicationBlocker blocker{calls};
    AICoachService coach{clock, blocker};
    QWidget window;
    CoachOverlayView card{coach, &window};

    bool shown()
    {
        window.resize(1000, 700);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The look the card is drawn with now.
LayeredShadowEffect::Presentation presentation(QWidget *card)
{
    return card->findChild<CardTransition *>()->look();
}

// Its shadows, drawn beneath it, have the same look.
bool shadowFollows(QWidget *card)
{
    const LayeredShadowEffect::Presentation look = presentation(card);
    const LayeredShadowEffect::Presentation shadow = CardShadow::of(card)->presentation();
    return shadow.opacity == look.opacity && shadow.scale == look.scale && shadow.translation == look.translation;
}

} // namespace

class TestCoachOverlayView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void showsTheNewestMessageAndCloses()
    {
        Fixture f;
        QVERIFY(f.shown());
        CoachOverlayView &card = f.card;
        QVERIFY(card.isHidden());

        f.say(QStringLiteral("Première"));
        QVERIFY(card.isVisible());
        QCOMPARE(card.messageText(), QStringLiteral("Première"));
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("coachTitle"))->text(), QStringLiteral("Vosken Coach"));

        // A newer message replaces the text in place.
        f.say(QStringLiteral("Seconde"));
        QVERIFY(card.isShowing());
        QCOMPARE(card.messageText(), QStringLiteral("Seconde"));

        QTest::mouseClick(card.closeButton(), Qt::LeftButton);
        QVERIFY(!f.coach.isVisible());
        QVERIFY(card.isHidden());
        QCOMPARE(f.coach.messages().size(), 2); // closing keeps the messages

        // The next message brings the card back with its text.
        f.say(QStringLiteral("Troisième"));
        QVERIFY(card.isVisible());
        QCOMPARE(card.messageText(), QStringLiteral("Troisième"));

        // The coach's own delay hides it too.
        f.clock.advance(AICoachService::kHideDelayMs);
        QTRY_VERIFY(card.isHidden());
    }

    // A long message makes the card taller, never wider; text from other programs
    // is shown as written, never as markup.
    void longAndMarkupTexts()
    {
        Fixture f;
        QVERIFY(f.shown());
        CoachOverlayView &card = f.card;

        f.say(QStringLiteral("Court."));
        const int shortHeight = card.heightForWidth(CoachOverlayView::kCardWidth);
        f.say(QString(QStringLiteral("Une phrase assez longue pour revenir à la ligne. ")).repeated(8));
        card.layout()->activate();
        const int longHeight = card.heightForWidth(CoachOverlayView::kCardWidth);
        QCOMPARE(card.width(), CoachOverlayView::kCardWidth);
        QCOMPARE(card.maximumWidth(), CoachOverlayView::kCardWidth);
        auto *message = card.findChild<ParagraphText *>(QStringLiteral("coachMessage"));
        const int lines = message->lineCount(message->width());
        QVERIFY2(lines >= 4, qPrintable(QString::number(lines)));
        const qreal lineHeight = QFontMetricsF(message->font()).height();
        QVERIFY(longHeight > shortHeight + 3 * lineHeight);
        // Every line but the first adds its height and the 3 px of spacing.
        QVERIFY(qAbs(message->heightForWidth(message->width()) - (lines * lineHeight + (lines - 1) * 3)) <= lines);

        f.say(QStringLiteral("<b>Terminal</b> & <i>x</i>"));
        QCOMPARE(card.messageText(), QStringLiteral("<b>Terminal</b> & <i>x</i>"));
    }

    // With animations on: the card rises from below its bottom edge, grown from 0.9
    // and faded in, and settles at rest; it leaves shrinking and fading, taking no
    // clicks on its way; called back while leaving it turns round.
    void entranceAndExit()
    {
        Motion::setInstant(false);
        Fixture f;
        QVERIFY(f.shown());
        CoachOverlayView &card = f.card;

        f.say(QStringLiteral("Bonjour"));
        QVERIFY(card.isVisible());
        const LayeredShadowEffect::Presentation start = presentation(&card);
        QVERIFY(start.opacity < 0.5);
        QVERIFY(start.scale < 0.95);
        QVERIFY(start.translation.y() > 0);
        QCOMPARE(start.anchor, QPointF(0.5, 1.0));
        QVERIFY(shadowFollows(&card));
        QTRY_VERIFY(presentation(&card).isIdentity());
        QVERIFY(shadowFollows(&card));
        // At rest it paints directly, with no effect to render it whole again for
        // every frame of its avatar.
        QVERIFY(!card.graphicsEffect());
        QVERIFY(CardShadow::of(&card)->isVisible());

        f.coach.dismissMessage();
        QVERIFY(card.isVisible()); // on its way out
        QVERIFY(!card.isShowing());
        QVERIFY(card.testAttribute(Qt::WA_TransparentForMouseEvents));
        QTest::qWait(60);
        QVERIFY(presentation(&card).opacity < 1.0);
        f.say(QStringLiteral("Encore"));
        QVERIFY(card.isShowing());
        QVERIFY(!card.testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY(presentation(&card).isIdentity());
        QVERIFY(card.isVisible());

        f.coach.dismissMessage();
        QTRY_VERIFY(card.isHidden());
        QVERIFY(presentation(&card).isIdentity()); // ready for the next entrance
        QVERIFY(!CardShadow::of(&card)->isVisible());
    }

    // The ring breathes between 0.3 and 0.8 opacity and 1 and 1.1 scale once the
    // avatar has shown.
    void avatarBreathes()
    {
        Motion::setInstant(false);
        Fixture f;
        QVERIFY(f.shown());
        CoachOverlayView &card = f.card;
        QVERIFY(!card.avatarPulsing());
        QCOMPARE(card.ringOpacity(), 0.3);
        QCOMPARE(card.ringScale(), 1.0);

        f.say(QStringLiteral("Bonjour"));
        QVERIFY(card.avatarPulsing());
        QTRY_VERIFY(card.pulsePhase() > 0.2);
        QVERIFY(card.ringOpacity() > 0.3 && card.ringOpacity() <= 0.8);
        QVERIFY(card.ringScale() > 1.0 && card.ringScale() <= 1.1);
        QVERIFY(card.avatarBreathing());

        // No frames for a card nobody sees.
        f.coach.dismissMessage();
        QTRY_VERIFY(card.isHidden());
        QVERIFY(!card.avatarBreathing());
        f.say(QStringLiteral("Encore"));
        QVERIFY(card.avatarBreathing());
    }
};

QTEST_MAIN(TestCoachOverlayView)
#include "TestCoachOverlayView.moc"
