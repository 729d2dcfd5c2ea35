/*
 * Gives every actions dialog the same shape: a read-only table in the list look, without row
 * numbers or selection, above a right-aligned default OK button that accepts the dialog.
 */
#include "gui/BvActionsTab/BvDialogTable.h"

#include "gui/BvConfig/BvStyle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QTableWidget* CreateDialogTable(QDialog* iDialog, int iColumns)
{
    auto* aTable = new QTableWidget(iDialog);
    aTable->setColumnCount(iColumns);
    aTable->verticalHeader()->hide();
    aTable->setSelectionMode(QAbstractItemView::NoSelection);
    aTable->setGridStyle(Qt::SolidLine);
    ApplyListLook(aTable);
    aTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Translated in its own BvDialogTable context, as this free function has no class to give it
    // tr().
    auto* aOk = new QPushButton(QCoreApplication::translate("BvDialogTable", "OK"), iDialog);
    aOk->setDefault(true);
    QObject::connect(aOk, &QPushButton::clicked, iDialog, &QDialog::accept);
    auto* aButtonBox = new QHBoxLayout();
    aButtonBox->addWidget(aOk, 1, Qt::AlignRight);

    auto* aLayout = new QVBoxLayout(iDialog);
    aLayout->addWidget(aTable, 0);
    aLayout->addLayout(aButtonBox, 1);
    iDialog->setModal(true);
    return aTable;
}
