#pragma once
// The window's language: the translation of the locale's language, when there is one; English otherwise.

#include <QLocale>

// Installs into the application the window's catalogue for iLocale (embedded under :/i18n as
// belvane_<language>.qm) and, when the system has it, Qt's own (qtbase_<language>.qm, the standard
// buttons' texts). With no catalogue for the language (English, "C"), nothing is installed and every text
// stays in English. Gives whether the window's catalogue was installed. Call it once, after the
// application is made and before any widget.
bool InstallTranslations(const QLocale& iLocale = QLocale::system());
