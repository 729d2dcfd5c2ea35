#include "gui/BvTools/BvMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace
{
QMessageBox::StandardButton ShowBox(QMessageBox::Icon iIcon, const QString& iTitle, const QString& iText,
                                    QMessageBox::StandardButtons iButtons)
{
    QMessageBox aBox(iIcon, iTitle, iText, iButtons);
    // The texts carry names and replies that come from the router and its devices: never read as markup.
    aBox.setTextFormat(Qt::PlainText);
    aBox.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(aBox.exec());
}
}

void DisplayError(const QString& iText)
{
    ShowBox(QMessageBox::Critical, QCoreApplication::translate("BvMessages", "Error"), iText, QMessageBox::Ok);
}

void DisplayStatus(const QString& iText)
{
    ShowBox(QMessageBox::Information, QCoreApplication::translate("BvMessages", "Status"), iText, QMessageBox::Ok);
}

bool AskQuestion(const QString& iText)
{
    // Closing the box answers Cancel (its escape button), which counts as no.
    return ShowBox(QMessageBox::Question, QCoreApplication::translate("BvMessages", "Please confirm"), iText,
                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void MouseCursor_Busy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void MouseCursor_Normal()
{
    QApplication::restoreOverrideCursor();
}

const QFont& BOLD_FONT()
{
    static const QFont sFont = [] {
        QFont aFont = QApplication::font();
        aFont.setBold(true);
        return aFont;
    }();
    return sFont;
}
