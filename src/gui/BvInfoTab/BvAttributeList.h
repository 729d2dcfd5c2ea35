#pragma once
// The attribute list: a two-column table of attribute/value lines under cyan title rows, used by the
// information tab, the device page and the repeater tabs, and the sink that fills it.

#include "core/BvInfoTab/BvInfoSink.h"

#include <QColor>

class QTableWidget;
class QWidget;

// The columns of an attribute list.
enum class InfoCol
{
    Attribute = 0,
    Value = 1,
    Count = 2,
};

// The background of both cells of a title row (Qt's cyan).
inline const QColor TITLE_BACKGROUND = QColor(0, 255, 255);

// The text colour of a value for its qualifier; an invalid colour for Default (the list's own colour).
QColor ValueColor(ValQual iQualifier);

// A read-only attribute list set up with its headers, widths, scroll bar, selection, grid and look.
QTableWidget* CreateAttributeList(QWidget* iParent = nullptr);
// Sets up an existing table as an attribute list (columns, headers, widths, style).
void SetupAttributeList(QTableWidget* ioList);

// Inserts the rows of a page into an attribute list: title rows with cyan cells and a bold title,
// a spacer row (no cell items) above every title that is not the first row, info rows with a bold
// attribute and a value coloured by its qualifier.
class BvListSink : public BvInfoSink
{
public:
    explicit BvListSink(QTableWidget* iList) : _list(iList) {}

protected:
    void insertSpacer(int iRow) override;
    void insertTitle(int iRow, const std::string& iTitle) override;
    void insertInfo(int iRow, std::string_view iAttribute, std::string_view iValue, ValQual iQualifier) override;

private:
    QTableWidget* _list;
};
