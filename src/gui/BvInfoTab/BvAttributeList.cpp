/*
 * Sets up two-column attribute/value tables and fills them through BvListSink, whose insert
 * methods the BvInfoSink base drives row by row. The attribute column starts at a fixed width and
 * grows to fit each attribute inserted, while the value column stretches. Titles and attributes
 * are translated from the core's English texts. Values pass through DisplayValue and are coloured
 * by their qualifier.
 */
#include "gui/BvInfoTab/BvAttributeList.h"

#include "gui/BvConfig/BvStyle.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"
#include "gui/BvTools/BvUnits.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

namespace
{
constexpr int ATTRIBUTE_WIDTH = 200;
constexpr int VALUE_WIDTH = 600;
} // namespace

// Green, amber or red by qualifier. Default falls through to an invalid colour, which insertInfo
// takes as leaving the list's own text colour.
QColor ValueColor(ValQual iQualifier)
{
    switch (iQualifier)
    {
    case ValQual::Good:
        return QColor(0, 190, 0);
    case ValQual::Warn:
        return QColor(255, 191, 0);
    case ValQual::Error:
        return QColor(255, 0, 0);
    case ValQual::Default:
        break;
    }
    return QColor();
}

// ioList must not be null. VALUE_WIDTH is only a starting width, since the value column stretches.
void SetupAttributeList(QTableWidget* ioList)
{
    ioList->setColumnCount(static_cast<int>(InfoCol::Count));
    ioList->setHorizontalHeaderLabels({ QCoreApplication::translate("BvAttributeList", "Attribute"),
                                      QCoreApplication::translate("BvAttributeList", "Value") });
    QHeaderView* aHeader = ioList->horizontalHeader();
    aHeader->setSectionResizeMode(static_cast<int>(InfoCol::Attribute), QHeaderView::Fixed);
    ioList->setColumnWidth(static_cast<int>(InfoCol::Attribute), ATTRIBUTE_WIDTH);
    aHeader->setSectionResizeMode(static_cast<int>(InfoCol::Value), QHeaderView::Stretch);
    ioList->setColumnWidth(static_cast<int>(InfoCol::Value), VALUE_WIDTH);
    ioList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ioList->verticalHeader()->hide();
    ioList->setSelectionMode(QAbstractItemView::NoSelection);
    ioList->setGridStyle(Qt::SolidLine);
    ioList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ApplyListLook(ioList);
    FitColumns(aHeader, { { static_cast<int>(InfoCol::Attribute), ATTRIBUTE_WIDTH, {} } });
}

QTableWidget* CreateAttributeList(QWidget* iParent)
{
    auto* aList = new QTableWidget(iParent);
    SetupAttributeList(aList);
    return aList;
}

// A row with no cell items, used as the gap above a title.
void BvListSink::insertSpacer(int iRow)
{
    _list->insertRow(iRow);
}

// Both cells get the title background so the whole row shows cyan; the attribute cell is blank and
// the title sits in the value cell.
void BvListSink::insertTitle(int iRow, const std::string& iTitle)
{
    _list->insertRow(iRow);
    auto* aBlank = new QTableWidgetItem(QString());
    aBlank->setBackground(TITLE_BACKGROUND);
    _list->setItem(iRow, static_cast<int>(InfoCol::Attribute), aBlank);
    // Titles, attributes and the formatters' words are the core's English texts, shown in the window's language.
    auto* aTitle = new QTableWidgetItem(TrCore("BvInfoPages", iTitle));
    aTitle->setFont(BOLD_FONT());
    aTitle->setBackground(TITLE_BACKGROUND);
    _list->setItem(iRow, static_cast<int>(InfoCol::Value), aTitle);
}

void BvListSink::insertInfo(int iRow, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier)
{
    _list->insertRow(iRow);
    auto* aAttribute = new QTableWidgetItem(TrCore("BvInfoPages", iAttribute));
    aAttribute->setFont(BOLD_FONT());
    // The attribute column widens, never narrows, to the widest attribute a page has shown in it.
    QHeaderView* aHeader = _list->horizontalHeader();
    const int aColumn = static_cast<int>(InfoCol::Attribute);
    // The column is measured before the cell is set, starting from its current size.
    FitColumns(aHeader, { { aColumn, aHeader->sectionSize(aColumn), { aAttribute->text() }, true } });
    _list->setItem(iRow, static_cast<int>(InfoCol::Attribute), aAttribute);
    // Values go through DisplayValue with the "BvFormat" context, which the formatters' words are
    // translated under.
    auto* aValue = new QTableWidgetItem(DisplayValue(iValue, "BvFormat"));
    if (QColor aColor = ValueColor(iQualifier); aColor.isValid())
        aValue->setForeground(aColor);
    _list->setItem(iRow, static_cast<int>(InfoCol::Value), aValue);
}
