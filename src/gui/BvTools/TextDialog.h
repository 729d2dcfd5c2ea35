#pragma once
// The text viewer: a modal dialog showing a plain text or a ready-made document above an "OK" button.

#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;
class QTextDocument;
class QTextEdit;

class TextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TextDialog(QWidget* iParent = nullptr);
    ~TextDialog() override;

    // Sets the title and the content and makes the dialog modal at its fixed place and size. Without iDoc the
    // plain text is shown in "Courier New" 9 pt; a given iDoc is shown unchanged and stays owned by the caller,
    // who must keep it alive while the dialog shows it.
    void display(const QString& iTitle, const QString& iText, QTextDocument* iDoc = nullptr);

    QTextEdit* textEdit() const { return _textEdit; }
    QPushButton* okButton() const { return _okButton; }

private:
    QTextEdit* _textEdit;
    QPushButton* _okButton;
    // The document made from a plain text; owned here so it goes with the dialog.
    std::unique_ptr<QTextDocument> _ownDoc;
};

// Shows iInfoMsg (or iInfoDoc when given) in a text viewer titled iTitle and returns when it is closed.
void DisplayInfos(const QString& iTitle, const QString& iInfoMsg, QTextDocument* iInfoDoc = nullptr);
