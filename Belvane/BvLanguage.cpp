#include "Belvane/BvLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallTranslations(const QLocale& iLocale)
{
    // QTranslator::load(QLocale, ...) walks the locale's user interface languages ("fr-FR", "fr"), so
    // any French locale finds belvane_fr; "C" and English find no file and keep the source texts.
    auto* aOwn = new QTranslator(QCoreApplication::instance());
    if (!aOwn->load(iLocale, QStringLiteral("belvane"), QStringLiteral("_"), QStringLiteral(":/i18n")))
    {
        delete aOwn;
        return false;
    }
    QCoreApplication::installTranslator(aOwn);
    auto* aQt = new QTranslator(QCoreApplication::instance());
    if (aQt->load(iLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(aQt);
    else
        delete aQt;
    return true;
}
