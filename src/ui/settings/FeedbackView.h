#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QProgressBar;

namespace vr {

class FeedbackSubmission;
class MacTextEditor;
class MacTextField;
class Preferences;

// The suggestion and bug-report form: a category, a title and a description sent
// to the product's web backend, and a button that opens the public roadmap page in
// the default browser. Its texts are French or English by the interface locale.
class FeedbackView final : public QWidget
{
    Q_OBJECT
public:
    struct Category
    {
        QString id;
        QString french;
        QString english;
    };
    static const QList<Category> &categories();

    using OpenUrl = std::function<bool(const QUrl &)>;
    // openUrl: how a web page is opened (the desktop's default browser when none).
    explicit FeedbackView(Preferences &preferences, OpenUrl openUrl = {}, QWidget *parent = nullptr);
    ~FeedbackView() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    QString category() const { return m_category; }
    void setCategory(const QString &id);
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> successMessage() const { return m_successMessage; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // Sending needs a title and a description as typed (blanks count) and no
    // submission under way.
    bool canSubmit() const;

    // The submit button's action.
    void submitFeedback();
    // The roadmap button's action: opens the page when its address is a web address.
    void openRoadmap();

    FeedbackSubmission &submission() const { return *m_submission; }

Q_SIGNALS:
    // A submission ended (its banner shows).
    void submissionFinished();

private:
    void buildUi();
    void retranslate();
    void refresh();
    void finish(bool success, const QString &message);

    Preferences &m_preferences;
    OpenUrl m_openUrl;
    FeedbackSubmission *m_submission = nullptr;
    QString m_title;
    QString m_message;
    QString m_category = QStringLiteral("improvement");
    bool m_isLoading = false;
    std::optional<QString> m_successMessage;
    std::optional<QString> m_errorMessage;

    QLabel *m_header = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_successBanner = nullptr;
    QLabel *m_successText = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_categoryCaption = nullptr;
    QList<QAbstractButton *> m_segments;
    QLabel *m_titleCaption = nullptr;
    MacTextField *m_titleField = nullptr;
    QLabel *m_messageCaption = nullptr;
    MacTextEditor *m_messageEditor = nullptr;
    QProgressBar *m_progress = nullptr;
    QAbstractButton *m_submit = nullptr;
    QAbstractButton *m_roadmap = nullptr;
};

} // namespace vr
