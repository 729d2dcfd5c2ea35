#pragma once
// Texts the core shapes for display (page labels, command results, type names) are English in the core,
// marked there with QT_TRANSLATE_NOOP(context, text); the widgets translate them here, as they show them.
// A text the catalogue does not hold (a name from the router, a label built around one) stays as it is.

#include <QCoreApplication>
#include <QString>

#include <string>
#include <string_view>

// iText translated in iContext (the context its QT_TRANSLATE_NOOP names). A text holding a NUL (a value
// from the router) is no catalogue's: it is shown whole, as it is.
inline QString TrCore(const char* iContext, std::string_view iText)
{
    if (iText.find('\0') != std::string_view::npos)
        return QString::fromUtf8(iText.data(), static_cast<qsizetype>(iText.size()));
    const std::string aText(iText);
    return QCoreApplication::translate(iContext, aText.c_str());
}

// The shown name of a device type (DEVICE_TYPES' Name).
inline QString DeviceTypeDisplayName(std::string_view iName)
{
    return TrCore("BvModels", iName);
}
