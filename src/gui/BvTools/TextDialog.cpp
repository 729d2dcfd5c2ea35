/*
 * Builds a text box above a default OK button that accepts the dialog. display either borrows a
 * caller's document or builds and owns one from plain text. DisplayInfos runs one such dialog on
 * the stack until the user closes it.
 */
#include "gui/BvTools/TextDialog.h"

#include <QFont>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

TextDialog::TextDialog(QWidget* iParent)
    : QDialog(iParent)
{
    auto* aLayout = new QVBoxLayout(this);
    _textEdit = new QTextEdit(this);
    aLayout->addWidget(_textEdit, 1);
    _okButton = new QPushButton(tr("OK"), this);
    _okButton->setDefault(true);
    aLayout->addWidget(_okButton, 0);
    connect(_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The text box lets go of the document before the owned one is destroyed, so it never points at a dead one.
TextDialog::~TextDialog()
{
    _textEdit->setDocument(nullptr);
}

void TextDialog::display(const QString& iTitle, const QString& iText, QTextDocument* iDoc)
{
    setWindowTitle(iTitle);
    if (iDoc)
    {
        // The caller's document is shown without a font change and is not put in _ownDoc, so the
        // dialog never deletes it.
        _textEdit->setDocument(iDoc);
    }
    else
    {
        auto aDoc = std::make_unique<QTextDocument>();
        aDoc->setDefaultFont(QFont(QStringLiteral("Courier New"), 9));
        aDoc->setPlainText(iText);
        // The text box is switched to the new document before _ownDoc takes it, so a document from
        // an earlier display is released only once nothing shows it.
        _textEdit->setDocument(aDoc.get());
        _ownDoc = std::move(aDoc);
    }
    setGeometry(200, 200, 800, 500);
    setModal(true);
}

void DisplayInfos(const QString& iTitle, const QString& iInfoMsg, QTextDocument* iInfoDoc)
{
    // No parent; exec blocks until the dialog is accepted or closed, and the dialog goes at the
    // end of the call.
    TextDialog aDialog;
    aDialog.display(iTitle, iInfoMsg, iInfoDoc);
    aDialog.exec();
}
