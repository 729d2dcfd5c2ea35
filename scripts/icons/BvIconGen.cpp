// Paints Belvane's built-in images with QPainter and writes them as base64 PNG text.
//
// Build and run (from the repository root):
//   cmake -S scripts/icons -B build-icons -G Ninja && cmake --build build-icons
//   QT_QPA_PLATFORM=offscreen build-icons/bv-icongen --out src/gui/BvIcons/BvIconsData.cpp
// Options:
//   --out FILE        write the C++ data file (otherwise the base64 text of each image goes to stdout)
//   --preview DIR     also write 8x enlarged copies on a checkerboard (DIR/icons-<name>.png) and a sheet of all
//                     images at 1x on white and dark backgrounds (DIR/icons-sheet.png), for looking at them
//   --hicolor DIR     write only the application icon, painted at each size of the desktop's icon theme, as
//                     DIR/<size>x<size>/apps/belvane.png (the package's icons; the build runs it this way)

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QLinearGradient>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
struct Picture
{
    QString _name;     // preview file name
    QString _symbol;   // C++ name in the data file
    QImage _image;
};

QImage NewImage(int iWidth, int iHeight)
{
    QImage aImage(iWidth, iHeight, QImage::Format_ARGB32_Premultiplied);
    aImage.fill(Qt::transparent);
    return aImage;
}

// The orange: a shaded sphere slightly wider than tall, a stem dimple on top, two leaves. It is drawn on a
// 64-unit grid and scaled to iSize, so the desktop's larger icons are painted, not enlarged from 64 pixels.
QImage PaintAppIcon(int iSize = 64)
{
    QImage aImage = NewImage(iSize, iSize);
    QPainter aPainter(&aImage);
    aPainter.setRenderHint(QPainter::Antialiasing);
    aPainter.scale(iSize / 64.0, iSize / 64.0);

    const QRectF aFruit(6.5, 12.5, 51.0, 48.0);
    const QPointF aCentre = aFruit.center();

    // Body: light from the upper left, deep orange towards the lower right rim.
    QRadialGradient aBody(aCentre, 27.0, QPointF(aCentre.x() - 9.0, aCentre.y() - 10.0));
    aBody.setColorAt(0.0, QColor(0xFF, 0xC8, 0x5A));
    aBody.setColorAt(0.35, QColor(0xFF, 0x9A, 0x1A));
    aBody.setColorAt(0.8, QColor(0xF0, 0x7A, 0x05));
    aBody.setColorAt(1.0, QColor(0xC8, 0x58, 0x00));
    aPainter.setPen(QPen(QColor(0xB0, 0x4C, 0x00), 1.0));
    aPainter.setBrush(aBody);
    aPainter.drawEllipse(aFruit);

    // Peel pores: a few faint darker dots give the skin its texture.
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(QColor(0xC0, 0x5A, 0x00, 70));
    const QPointF aPores[] = {{22, 30}, {40, 27}, {30, 44}, {45, 40}, {18, 43}, {36, 52}, {26, 36}, {48, 49},
                              {33, 23}, {41, 34}, {24, 51}, {14, 35}};
    for (const QPointF& aPore : aPores)
        aPainter.drawEllipse(aPore, 0.8, 0.8);

    // Specular highlight.
    QRadialGradient aShine(QPointF(22.0, 27.0), 8.0);
    aShine.setColorAt(0.0, QColor(255, 255, 255, 190));
    aShine.setColorAt(1.0, QColor(255, 255, 255, 0));
    aPainter.setBrush(aShine);
    aPainter.drawEllipse(QPointF(22.0, 27.0), 8.0, 6.5);

    // Two leaves, each a pointed almond shape with a lighter midrib.
    auto aLeaf = [&aPainter](QPointF iBase, double iAngle, double iLength, double iWidth) {
        aPainter.save();
        aPainter.translate(iBase);
        aPainter.rotate(iAngle);
        QPainterPath aPath;
        aPath.moveTo(0, 0);
        aPath.cubicTo(iLength * 0.3, -iWidth, iLength * 0.75, -iWidth, iLength, 0);
        aPath.cubicTo(iLength * 0.75, iWidth, iLength * 0.3, iWidth, 0, 0);
        QLinearGradient aGreen(0, -iWidth, 0, iWidth);
        aGreen.setColorAt(0.0, QColor(0x7C, 0xC8, 0x3A));
        aGreen.setColorAt(1.0, QColor(0x2E, 0x7D, 0x1E));
        aPainter.setPen(QPen(QColor(0x1F, 0x5C, 0x14), 0.9));
        aPainter.setBrush(aGreen);
        aPainter.drawPath(aPath);
        aPainter.setPen(QPen(QColor(0xB8, 0xE6, 0x8A, 200), 0.8));
        aPainter.drawLine(QPointF(1.0, 0), QPointF(iLength * 0.85, 0));
        aPainter.restore();
    };
    aLeaf(QPointF(32.0, 13.0), -150.0, 20.0, 6.0);
    aLeaf(QPointF(32.5, 13.0), -50.0, 16.0, 5.0);

    // The stem sits in a small dimple of the peel, drawn over the leaves' bases.
    QRadialGradient aDimple(QPointF(32.0, 15.0), 3.6);
    aDimple.setColorAt(0.0, QColor(0x8A, 0x3A, 0x00));
    aDimple.setColorAt(1.0, QColor(0xE0, 0x70, 0x00, 0));
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(aDimple);
    aPainter.drawEllipse(QPointF(32.0, 15.0), 4.2, 2.4);

    // Short stem.
    aPainter.setPen(QPen(QColor(0x5A, 0x3A, 0x12), 2.0, Qt::SolidLine, Qt::RoundCap));
    aPainter.drawLine(QPointF(32.0, 14.0), QPointF(33.0, 9.0));
    return aImage;
}

// A 16 x 16 rounded square with a soft top-to-bottom shade and a darker rim.
void PaintBadge(QPainter& iPainter, QColor iTop, QColor iBottom, QColor iRim)
{
    QLinearGradient aFill(0, 0, 0, 16);
    aFill.setColorAt(0.0, iTop);
    aFill.setColorAt(1.0, iBottom);
    iPainter.setPen(QPen(iRim, 1.0));
    iPainter.setBrush(aFill);
    iPainter.drawRoundedRect(QRectF(0.5, 0.5, 15.0, 15.0), 3.0, 3.0);
}

const QColor GREEN_TOP(0x4C, 0xC0, 0x5A), GREEN_BOTTOM(0x2A, 0x9A, 0x3A), GREEN_RIM(0x1E, 0x7A, 0x2C);
const QColor RED_TOP(0xF0, 0x50, 0x4A), RED_BOTTOM(0xD0, 0x2A, 0x26), RED_RIM(0xA8, 0x1C, 0x18);
const QColor YELLOW_TOP(0xFF, 0xE4, 0x4A), YELLOW_BOTTOM(0xF8, 0xC8, 0x10), YELLOW_RIM(0xC8, 0x9A, 0x00);

QImage PaintTick()
{
    QImage aImage = NewImage(16, 16);
    QPainter aPainter(&aImage);
    aPainter.setRenderHint(QPainter::Antialiasing);
    PaintBadge(aPainter, GREEN_TOP, GREEN_BOTTOM, GREEN_RIM);
    aPainter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    aPainter.setBrush(Qt::NoBrush);
    const QPointF aCheck[] = {{3.8, 8.2}, {6.6, 11.0}, {12.2, 4.6}};
    aPainter.drawPolyline(aCheck, 3);
    return aImage;
}

QImage PaintCross()
{
    QImage aImage = NewImage(16, 16);
    QPainter aPainter(&aImage);
    aPainter.setRenderHint(QPainter::Antialiasing);
    PaintBadge(aPainter, RED_TOP, RED_BOTTOM, RED_RIM);
    aPainter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    aPainter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    aPainter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    return aImage;
}

// No entry: a white disc with a bar of the badge's red across it.
QImage PaintDeny()
{
    QImage aImage = NewImage(16, 16);
    QPainter aPainter(&aImage);
    aPainter.setRenderHint(QPainter::Antialiasing);
    PaintBadge(aPainter, RED_TOP, RED_BOTTOM, RED_RIM);
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(Qt::white);
    aPainter.drawEllipse(QPointF(8.0, 8.0), 5.6, 5.6);
    aPainter.setBrush(QColor(0xD8, 0x30, 0x2C));
    aPainter.drawRect(QRectF(4.0, 7.0, 8.0, 2.0));
    return aImage;
}

QImage PaintNotif()
{
    QImage aImage = NewImage(16, 16);
    QPainter aPainter(&aImage);
    aPainter.setRenderHint(QPainter::Antialiasing);
    PaintBadge(aPainter, YELLOW_TOP, YELLOW_BOTTOM, YELLOW_RIM);
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(Qt::black);
    // Whole-pixel edges keep the mark sharp at this size: a two-pixel stroke and a two-pixel dot below it.
    aPainter.setRenderHint(QPainter::Antialiasing, false);
    aPainter.fillRect(QRect(7, 3, 2, 7), Qt::black);
    aPainter.fillRect(QRect(7, 11, 2, 2), Qt::black);
    return aImage;
}

// Five bars, 5 pixels wide with 2-pixel gaps, rising from the left; whole-pixel edges keep them crisp.
QImage PaintWifiSignal(int iLevel)
{
    static const QColor LEVEL_COLOURS[] = {
        QColor(), QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00), QColor(0xFD, 0xD8, 0x35),
        QColor(0x9A, 0xCD, 0x32), QColor(0x3C, 0xA0, 0x44)};
    const QColor aEmpty(0xD6, 0xD6, 0xD6);
    const QColor aEmptyRim(0xB4, 0xB4, 0xB4);

    QImage aImage = NewImage(37, 15);
    QPainter aPainter(&aImage);
    for (int aBar = 0; aBar < 5; ++aBar)
    {
        const int aHeight = 3 + 3 * aBar;   // 3, 6, 9, 12, 15
        const QRect aRect(2 + 7 * aBar, 15 - aHeight, 5, aHeight);
        const bool aFilled = aBar < iLevel;
        const QColor aFill = aFilled ? LEVEL_COLOURS[iLevel] : aEmpty;
        aPainter.fillRect(aRect, aFilled ? aFill.darker(125) : aEmptyRim);
        aPainter.fillRect(aRect.adjusted(1, 1, -1, -1), aFill);
    }
    if (iLevel == 0)
    {
        // A red cross over the three right-hand bars.
        aPainter.setRenderHint(QPainter::Antialiasing);
        aPainter.setPen(QPen(QColor(0xE0, 0x20, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
        aPainter.drawLine(QPointF(19.0, 3.0), QPointF(32.0, 13.5));
        aPainter.drawLine(QPointF(19.0, 13.5), QPointF(32.0, 3.0));
    }
    return aImage;
}

QByteArray ToPng(const QImage& iImage)
{
    QByteArray aPng;
    QBuffer aBuffer(&aPng);
    aBuffer.open(QIODevice::WriteOnly);
    iImage.save(&aBuffer, "PNG");
    return aPng;
}

QImage Checkerboard(int iWidth, int iHeight, int iCell)
{
    QImage aImage(iWidth, iHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter aPainter(&aImage);
    for (int aY = 0; aY < iHeight; aY += iCell)
        for (int aX = 0; aX < iWidth; aX += iCell)
            aPainter.fillRect(aX, aY, iCell, iCell, ((aX / iCell + aY / iCell) % 2) ? QColor(204, 204, 204) : Qt::white);
    return aImage;
}

void WritePreviews(const std::vector<Picture>& iPictures, const QString& iDir)
{
    QDir().mkpath(iDir);
    const int SCALE = 8;
    for (const Picture& aPicture : iPictures)
    {
        const QImage& aImage = aPicture._image;
        QImage aBig = Checkerboard(aImage.width() * SCALE, aImage.height() * SCALE, SCALE);
        QPainter aPainter(&aBig);
        aPainter.drawImage(aBig.rect(), aImage.scaled(aImage.size() * SCALE, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        aPainter.end();
        aBig.save(iDir + "/icons-" + aPicture._name + ".png");
    }

    // Every image at its real size on white and on dark grey, scaled 3x afterwards so it can be seen whole.
    const int aWidth = 200, aRowHeight = 70;
    QImage aSheet(aWidth, aRowHeight * 2, QImage::Format_ARGB32_Premultiplied);
    QPainter aPainter(&aSheet);
    aPainter.fillRect(0, 0, aWidth, aRowHeight, Qt::white);
    aPainter.fillRect(0, aRowHeight, aWidth, aRowHeight, QColor(0x40, 0x40, 0x40));
    for (int aRow = 0; aRow < 2; ++aRow)
    {
        int aX = 4;
        const int aY = aRow * aRowHeight + 3;
        aPainter.drawImage(aX, aY, iPictures[0]._image);
        aX += 68;
        for (size_t aIndex = 1; aIndex < 5; ++aIndex, aX += 20)
            aPainter.drawImage(aX, aY, iPictures[aIndex]._image);
        for (size_t aIndex = 5; aIndex < iPictures.size(); ++aIndex)
        {
            const int aCol = int(aIndex - 5) % 3, aLine = int(aIndex - 5) / 3;
            aPainter.drawImage(72 + aCol * 40, aY + 22 + aLine * 20, iPictures[aIndex]._image);
        }
    }
    aPainter.end();
    aSheet.scaled(aSheet.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(iDir + "/icons-sheet.png");
}

// The sizes the desktop's icon theme looks for an application's icon at.
constexpr int HICOLOR_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteHicolorIcons(const QString& iDir)
{
    for (int aSize : HICOLOR_SIZES)
    {
        const QString aFolder = QString("%1/%2x%2/apps").arg(iDir).arg(aSize);
        if (!QDir().mkpath(aFolder) || !PaintAppIcon(aSize).save(aFolder + "/belvane.png", "PNG"))
        {
            std::fprintf(stderr, "Error: cannot write the %dx%d icon in %s\n", aSize, aSize, qPrintable(aFolder));
            return false;
        }
    }
    return true;
}

QString DataFile(const std::vector<Picture>& iPictures)
{
    QString aText;
    QTextStream aOut(&aText);
    aOut << "// Written by scripts/icons/bv-icongen: do not edit by hand, change the generator and run it again.\n"
         << "#include \"gui/BvIcons/BvIconsData.h\"\n";
    auto aLiteral = [&aOut](const QByteArray& iBase64) {
        // Lines of 100 characters keep the file readable in an editor.
        for (qsizetype aPos = 0; aPos < iBase64.size(); aPos += 100)
            aOut << "\n    \"" << iBase64.mid(aPos, 100) << "\"";
    };
    for (const Picture& aPicture : iPictures)
    {
        if (aPicture._symbol.startsWith("WIFI_SIGNAL_PNG"))
            continue;
        aOut << "\nconst char* const " << aPicture._symbol << " =";
        aLiteral(ToPng(aPicture._image).toBase64());
        aOut << ";\n";
    }
    aOut << "\nconst char* const WIFI_SIGNAL_PNG[6] = {";
    for (const Picture& aPicture : iPictures)
    {
        if (!aPicture._symbol.startsWith("WIFI_SIGNAL_PNG"))
            continue;
        aOut << "\n    // " << aPicture._name;
        aLiteral(ToPng(aPicture._image).toBase64());
        aOut << ",";
    }
    aOut << "\n};\n";
    return aText;
}
}

int main(int argc, char* argv[])
{
    QGuiApplication aApp(argc, argv);
    QCommandLineParser aParser;
    aParser.setApplicationDescription("Paints Belvane's built-in images.");
    aParser.addHelpOption();
    aParser.addOption({"out", "Write the C++ data file.", "file"});
    aParser.addOption({"preview", "Write enlarged previews into this folder.", "dir"});
    aParser.addOption({"hicolor", "Write the application icon at the icon theme's sizes into this folder.", "dir"});
    aParser.process(aApp);

    if (aParser.isSet("hicolor"))
        return WriteHicolorIcons(aParser.value("hicolor")) ? 0 : 1;

    std::vector<Picture> aPictures = {
        {"appicon", "APP_ICON_PNG", PaintAppIcon()},
        {"tick", "TICK_PNG", PaintTick()},
        {"cross", "CROSS_PNG", PaintCross()},
        {"deny", "DENY_PNG", PaintDeny()},
        {"notif", "NOTIF_PNG", PaintNotif()},
    };
    for (int aLevel = 0; aLevel <= 5; ++aLevel)
        aPictures.push_back({QString("wifisignal%1").arg(aLevel), QString("WIFI_SIGNAL_PNG[%1]").arg(aLevel),
                             PaintWifiSignal(aLevel)});

    if (aParser.isSet("preview"))
        WritePreviews(aPictures, aParser.value("preview"));

    if (aParser.isSet("out"))
    {
        QFile aFile(aParser.value("out"));
        if (!aFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            std::fprintf(stderr, "Error: cannot write %s\n", qPrintable(aParser.value("out")));
            return 1;
        }
        aFile.write(DataFile(aPictures).toUtf8());
    }
    else
    {
        for (const Picture& aPicture : aPictures)
            std::printf("%s %s\n", qPrintable(aPicture._symbol), ToPng(aPicture._image).toBase64().constData());
    }
    return 0;
}
