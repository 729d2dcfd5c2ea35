/*
 * Draws a 48-pixel PNG picture for device-type icon files on demand. SimIconPng first checks the
 * file against the device-type table. It then renders each file once under a static mutex and
 * keeps the bytes in a cache for later calls. Render paints on a transparent image: the first
 * matching word in the file name chooses the pictogram, and a hash of the whole name chooses the
 * colour. The image is then encoded as PNG in memory.
 */
#include "SimIcons.h"

#include "core/BvConfig/BvModels.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <map>
#include <mutex>

namespace
{
// The image is this many pixels wide and high; every coordinate in Draw assumes 48.
constexpr int ICON_SIZE = 48;

// Which pictogram a file gets, by words of its name; the colour comes from the file name itself,
// so that files sharing a pictogram still look different.
enum class Picto { Screen, Phone, Laptop, Tablet, Box, Bulb, Plug, Sensor, Speaker, Camera, Router, Disk, Other };

// Rules are tried in order and the first substring found wins, and matching is case-sensitive:
// "e_cletv.png" does not contain the upper-case "TV", so it falls through to the last rule and
// gets Plug.
Picto PictoOf(const std::string& iFile)
{
    struct Rule { const char* word; Picto picto; };
    static const Rule RULES[] = {
        {"mobile", Picto::Phone},     {"telephone", Picto::Phone},   {"ordiportable", Picto::Laptop},
        {"notebook", Picto::Laptop},  {"tablette", Picto::Tablet},   {"ordibureau", Picto::Screen},
        {"TV", Picto::Screen},        {"decodeur", Picto::Box},      {"bulb", Picto::Bulb},
        {"plug", Picto::Plug},        {"sensor", Picto::Sensor},     {"enceinte", Picto::Speaker},
        {"speaker", Picto::Speaker},  {"radio", Picto::Speaker},     {"camera", Picto::Camera},
        {"switch", Picto::Router},    {"pointacces", Picto::Router}, {"airbox", Picto::Router},
        {"apple", Picto::Router},     {"onhub", Picto::Router},      {"femtocell", Picto::Router},
        {"nas", Picto::Disk},         {"stockage", Picto::Disk},     {"cleusb", Picto::Disk},
        {"imprimante", Picto::Box},   {"console", Picto::Box},       {"cletv", Picto::Plug},
    };
    for (const Rule& aRule : RULES)
        if (iFile.find(aRule.word) != std::string::npos)
            return aRule.picto;
    // A name that matches no word gets the star.
    return Picto::Other;
}

QColor ColourOf(const std::string& iFile)
{
    // Each byte is XORed in and then multiplied, with unsigned wrap-around. Different bit ranges
    // of the result give a hue of 0–359, a saturation of 150–249 and a value of 170–249, so
    // colours stay strong and bright, and the same name always gives the same colour.
    unsigned aHash = 2166136261u;
    for (unsigned char aChar : iFile)
        aHash = (aHash ^ aChar) * 16777619u;
    return QColor::fromHsv(static_cast<int>(aHash % 360), 150 + static_cast<int>((aHash >> 9) % 100),
                           170 + static_cast<int>((aHash >> 17) % 80));
}

void Draw(QPainter& iPainter, Picto iPicto, const QColor& iColour)
{
    iPainter.setRenderHint(QPainter::Antialiasing);
    // The outline is the fill colour darkened, 2 pixels wide. Some cases switch the brush to
    // white, black or green after drawing the body, so the inner details sit on top of it.
    iPainter.setPen(QPen(iColour.darker(160), 2));
    iPainter.setBrush(iColour);
    switch (iPicto)
    {
    case Picto::Screen:
        iPainter.drawRoundedRect(QRectF(6, 8, 36, 24), 3, 3);
        iPainter.drawRect(QRectF(20, 32, 8, 6));
        iPainter.drawRect(QRectF(14, 38, 20, 3));
        break;
    case Picto::Phone:
        iPainter.drawRoundedRect(QRectF(15, 4, 18, 40), 4, 4);
        iPainter.setBrush(Qt::white);
        iPainter.drawRect(QRectF(18, 9, 12, 26));
        break;
    case Picto::Laptop:
        iPainter.drawRoundedRect(QRectF(10, 10, 28, 20), 2, 2);
        iPainter.drawRect(QRectF(4, 32, 40, 5));
        break;
    case Picto::Tablet:
        iPainter.drawRoundedRect(QRectF(8, 6, 32, 36), 4, 4);
        iPainter.setBrush(Qt::white);
        iPainter.drawRect(QRectF(12, 10, 24, 26));
        break;
    case Picto::Box:
        iPainter.drawRoundedRect(QRectF(4, 16, 40, 18), 3, 3);
        iPainter.setBrush(Qt::green);
        iPainter.drawEllipse(QPointF(36, 25), 3, 3);
        break;
    case Picto::Bulb:
        iPainter.drawEllipse(QPointF(24, 19), 13, 13);
        iPainter.drawRect(QRectF(19, 32, 10, 10));
        break;
    case Picto::Plug:
        iPainter.drawRoundedRect(QRectF(10, 10, 28, 28), 8, 8);
        iPainter.setBrush(Qt::black);
        iPainter.drawEllipse(QPointF(19, 24), 2.5, 2.5);
        iPainter.drawEllipse(QPointF(29, 24), 2.5, 2.5);
        break;
    case Picto::Sensor:
        iPainter.drawEllipse(QPointF(24, 24), 16, 16);
        iPainter.setBrush(Qt::white);
        iPainter.drawEllipse(QPointF(24, 24), 6, 6);
        break;
    case Picto::Speaker:
        iPainter.drawRoundedRect(QRectF(12, 4, 24, 40), 4, 4);
        iPainter.setBrush(Qt::white);
        iPainter.drawEllipse(QPointF(24, 30), 7, 7);
        iPainter.drawEllipse(QPointF(24, 13), 3, 3);
        break;
    case Picto::Camera:
        iPainter.drawRoundedRect(QRectF(6, 14, 36, 22), 4, 4);
        iPainter.setBrush(Qt::white);
        iPainter.drawEllipse(QPointF(24, 25), 7, 7);
        break;
    case Picto::Router:
    {
        iPainter.drawRoundedRect(QRectF(6, 26, 36, 14), 3, 3);
        iPainter.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree, so each arc runs from 30° to 150°, the top
        // of its circle. The arcs are drawn unfilled above the body.
        iPainter.drawArc(QRectF(12, 8, 24, 24), 30 * 16, 120 * 16);
        iPainter.drawArc(QRectF(18, 14, 12, 12), 30 * 16, 120 * 16);
        break;
    }
    case Picto::Disk:
        iPainter.drawRect(QRectF(10, 12, 28, 26));
        iPainter.drawEllipse(QRectF(10, 6, 28, 12));
        break;
    case Picto::Other:
    {
        QPolygonF aStar;
        for (int aPoint = 0; aPoint < 10; ++aPoint)
        {
            // Ten points alternate between radius 19 and radius 8 in 36° steps, starting straight
            // up at -90°, which gives a five-pointed star centred at (24, 25).
            double aAngle = aPoint * 3.14159265 / 5 - 3.14159265 / 2;
            double aRadius = aPoint % 2 ? 8 : 19;
            aStar << QPointF(24 + aRadius * std::cos(aAngle), 25 + aRadius * std::sin(aAngle));
        }
        iPainter.drawPolygon(aStar);
        break;
    }
    }
}

std::string Render(const std::string& iFile)
{
    QImage aImage(ICON_SIZE, ICON_SIZE, QImage::Format_ARGB32);
    // A transparent background means only the pictogram shows.
    aImage.fill(Qt::transparent);
    {
        // The inner block destroys the painter before the image is saved, so all painting is
        // finished before encoding.
        QPainter aPainter(&aImage);
        Draw(aPainter, PictoOf(iFile), ColourOf(iFile));
    }
    QByteArray aData;
    QBuffer aBuffer(&aData);
    aBuffer.open(QIODevice::WriteOnly);
    // The buffer writes the PNG bytes straight into aData.
    aImage.save(&aBuffer, "PNG");
    return aData.toStdString();
}
}

std::optional<std::string> SimIconPng(const std::string& iFile)
{
    // Only a file named as the Icon of some DEVICE_TYPES entry is drawn. Any other name gives
    // nullopt without touching the cache, so the cache holds at most the icons of that table.
    bool aKnown = false;
    for (const DeviceType& aType : DEVICE_TYPES)
        if (aType.Icon == iFile)
            aKnown = true;
    if (!aKnown)
        return std::nullopt;

    // The lock covers both the lookup and the rendering, so concurrent first requests render a
    // file only once, and other callers wait while it is drawn.
    static std::mutex sMutex;
    static std::map<std::string, std::string> sCache;
    std::lock_guard aLock(sMutex);
    auto aIt = sCache.find(iFile);
    if (aIt == sCache.end())
        aIt = sCache.emplace(iFile, Render(iFile)).first;
    // The cached bytes are copied into the returned optional, and the cache keeps its own copy.
    return aIt->second;
}
