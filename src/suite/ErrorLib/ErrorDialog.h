#pragma once
// The suite's error window: the error's text, its kind and, on request, the details.
#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace suite {

class ErrorDialog : public QDialog {
    Q_OBJECT
public:
    ErrorDialog(QWidget *parent, const QString &title, QChar kind, const QString &message);

    static QString kindText(QChar kind);

private:
    QLabel *m_message;
    QPlainTextEdit *m_details;
};

} // namespace suite
