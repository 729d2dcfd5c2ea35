/*
 * Edits the watch rules kept in one settings file. BvRulesDialog loads them, lists one summary row
 * per rule, and opens a BvRuleEditor through _runEditor for Add and Edit. The editor turns a rule
 * into combo boxes, check boxes and text fields, and rule() builds a fresh rule back from them,
 * which accept() checks with CheckRule before it closes. Every add, edit, removal or tray-option
 * toggle changes the in-memory settings, redraws the table and saves the whole file, after which
 * the change callback runs. CommandLineText and QProcess::splitCommand carry a command between its
 * word list and the one-line text field.
 */
#include "gui/BvJournal/BvRulesDialog.h"

#include "gui/BvConfig/BvStyle.h"
#include "gui/BvTools/BvMessages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace
{
// A trigger as the editor's When list offers it. Text is only marked for translation here and goes
// through tr() under the BvRuleEditor context when the list is filled.
struct TriggerChoice
{
    const char* Text;
    BvRuleTrigger When;
};

// The When list's entries in the order they appear. The editor stores each trigger's enum value as
// item data and finds the rule's trigger by that value.
const TriggerChoice TRIGGER_CHOICES[] = {
    { QT_TRANSLATE_NOOP("BvRuleEditor", "A device never seen before joins"), BvRuleTrigger::NewDevice },
    { QT_TRANSLATE_NOOP("BvRuleEditor", "A device joins"), BvRuleTrigger::Joins },
    { QT_TRANSLATE_NOOP("BvRuleEditor", "A device leaves"), BvRuleTrigger::Leaves },
    { QT_TRANSLATE_NOOP("BvRuleEditor", "A device moves to another access point"), BvRuleTrigger::Moves },
    { QT_TRANSLATE_NOOP("BvRuleEditor", "Any device moves to a repeater"), BvRuleTrigger::MovesTo },
};

// The shown name, then the key in parentheses; for example the choice {"k1", "Laptop"} reads
// "Laptop  (k1)".
QString ChoiceText(const BvDeviceChoice& iChoice)
{
    return iChoice.second + QStringLiteral("  (") + QString::fromStdString(iChoice.first) + QStringLiteral(")");
}

// Selects the entry of iKey, adding it first when the list does not have it.
void SelectKey(QComboBox* iCombo, const std::string& iKey)
{
    const QString aKey = QString::fromStdString(iKey);
    int aIndex = iCombo->findData(aKey);
    // A key missing from the known choices, such as a rule naming a device no longer listed, is
    // added and shown by its bare key, so opening and saving the rule keeps it.
    if (aIndex < 0)
    {
        iCombo->addItem(aKey, aKey);
        aIndex = iCombo->count() - 1;
    }
    iCombo->setCurrentIndex(aIndex);
}
}

// Words that are empty or hold a blank, tab or double quote are wrapped in quotes, and each quote
// inside them becomes three. For example, the word say "hi" becomes "say """hi"""" and an empty
// word becomes "". Other words pass unchanged, and all are joined by single spaces.
QString CommandLineText(const std::vector<std::string>& iCommand)
{
    QStringList aWords;
    for (const std::string& aWord : iCommand)
    {
        QString aText = QString::fromStdString(aWord);
        if (aText.isEmpty() || aText.contains(QLatin1Char(' ')) || aText.contains(QLatin1Char('\t')) || aText.contains(QLatin1Char('"')))
        {
            aText.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
            aText = QLatin1Char('"') + aText + QLatin1Char('"');
        }
        aWords << aText;
    }
    return aWords.join(QLatin1Char(' '));
}

// Fills the widgets from iRule and keeps only its id aside. The id comes back unchanged in rule(),
// so storeRule replaces the same rule; an id of 0 marks a rule not yet stored.
BvRuleEditor::BvRuleEditor(const BvWatchRule& iRule, const std::vector<BvDeviceChoice>& iDevices,
                           const std::vector<BvDeviceChoice>& iRepeaters, QWidget* iParent)
    : QDialog(iParent)
    , _id(iRule.Id)
{
    setWindowTitle(iRule.Id == 0 ? tr("New Watch Rule") : tr("Watch Rule %1").arg(iRule.Id));

    _when = new QComboBox(this);
    for (const TriggerChoice& aChoice : TRIGGER_CHOICES)
        _when->addItem(tr(aChoice.Text), static_cast<int>(aChoice.When));
    _when->setCurrentIndex(_when->findData(static_cast<int>(iRule.When)));

    _device = new QComboBox(this);
    // The "Any device" entry carries an empty key, which rule() stores as an empty Device.
    _device->addItem(tr("Any device"), QString());
    for (const BvDeviceChoice& aChoice : iDevices)
        _device->addItem(ChoiceText(aChoice), QString::fromStdString(aChoice.first));
    if (!iRule.Device.empty())
        SelectKey(_device, iRule.Device);

    _repeater = new QComboBox(this);
    for (const BvDeviceChoice& aChoice : iRepeaters)
        _repeater->addItem(ChoiceText(aChoice), QString::fromStdString(aChoice.first));
    if (!iRule.Repeater.empty())
        SelectKey(_repeater, iRule.Repeater);
    // There is no "any" entry for repeaters, so with none known the list stays empty and shows
    // this placeholder instead.
    if (_repeater->count() == 0)
        _repeater->setPlaceholderText(tr("No repeater known"));

    _notify = new QCheckBox(tr("Show a desktop notification"), this);
    _runCommand = new QCheckBox(tr("Run a command:"), this);
    _command = new QLineEdit(this);
    _command->setPlaceholderText(tr("program and arguments, e.g. /usr/bin/logger -t belvane"));
    _post = new QCheckBox(tr("Post the entry as JSON to:"), this);
    _url = new QLineEdit(this);
    _url->setPlaceholderText(QStringLiteral("https://..."));
    // Each action kind ticks its box. When a rule holds two actions of one kind, the later one's
    // command or URL is the one shown.
    for (const BvRuleAction& aAction : iRule.Actions)
        switch (aAction.Kind)
        {
        case BvActionKind::Notify:
            _notify->setChecked(true);
            break;
        case BvActionKind::Command:
            _runCommand->setChecked(true);
            _command->setText(CommandLineText(aAction.Command));
            break;
        case BvActionKind::Post:
            _post->setChecked(true);
            _url->setText(QString::fromStdString(aAction.Url));
            break;
        }

    auto* aForm = new QFormLayout();
    aForm->addRow(tr("When"), _when);
    aForm->addRow(tr("Device"), _device);
    aForm->addRow(tr("Repeater"), _repeater);

    auto* aActions = new QGroupBox(tr("Then"), this);
    auto* aGrid = new QFormLayout(aActions);
    aGrid->addRow(_notify);
    aGrid->addRow(_runCommand, _command);
    aGrid->addRow(_post, _url);
    auto* aHint = new QLabel(tr("A command runs without a shell: it gets the entry as JSON on its standard input "
                                 "and in BELVANE_* environment variables, never in its command line."),
                             aActions);
    aHint->setWordWrap(true);
    aHint->setEnabled(false);
    aGrid->addRow(aHint);

    auto* aButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(aButtons, &QDialogButtonBox::accepted, this, &BvRuleEditor::accept);
    connect(aButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Changing the trigger enables only the lists that trigger uses.
    connect(_when, &QComboBox::currentIndexChanged, this, [this] { updateChoices(); });
    connect(_runCommand, &QCheckBox::toggled, _command, &QWidget::setEnabled);
    connect(_post, &QCheckBox::toggled, _url, &QWidget::setEnabled);
    // The boxes were ticked before the toggled connections existed, so the fields' enabled state
    // is set here once by hand.
    _command->setEnabled(_runCommand->isChecked());
    _url->setEnabled(_post->isChecked());

    auto* aLayout = new QVBoxLayout(this);
    aLayout->setSpacing(10);
    aLayout->addLayout(aForm);
    aLayout->addWidget(aActions);
    aLayout->addWidget(aButtons);
    resize(620, sizeHint().height());
    // currentIndexChanged did not fire for the trigger chosen before it was connected, so the
    // lists' enabled state is set here for that trigger.
    updateChoices();
}

// Device applies only to Joins, Leaves and Moves, Repeater only to MovesTo, and neither to
// NewDevice. rule() reads these enabled states, so they decide which keys a rule keeps.
void BvRuleEditor::updateChoices()
{
    const auto aWhen = static_cast<BvRuleTrigger>(_when->currentData().toInt());
    _device->setEnabled(aWhen == BvRuleTrigger::Joins || aWhen == BvRuleTrigger::Leaves || aWhen == BvRuleTrigger::Moves);
    _repeater->setEnabled(aWhen == BvRuleTrigger::MovesTo);
}

// Built fresh from the widgets. A disabled list leaves its field empty, so switching a Joins rule
// to MovesTo drops its device key. Each ticked box adds one action, in the fixed order notify,
// command, post. The command text is split by QProcess::splitCommand, the counterpart of
// CommandLineText, and the URL loses its surrounding blanks.
BvWatchRule BvRuleEditor::rule() const
{
    BvWatchRule aRule;
    aRule.Id = _id;
    aRule.When = static_cast<BvRuleTrigger>(_when->currentData().toInt());
    if (_device->isEnabled())
        aRule.Device = _device->currentData().toString().toStdString();
    if (_repeater->isEnabled())
        aRule.Repeater = _repeater->currentData().toString().toStdString();
    if (_notify->isChecked())
        aRule.Actions.push_back({ BvActionKind::Notify, {}, {} });
    if (_runCommand->isChecked())
    {
        BvRuleAction aAction { BvActionKind::Command, {}, {} };
        for (const QString& aWord : QProcess::splitCommand(_command->text()))
            aAction.Command.push_back(aWord.toStdString());
        aRule.Actions.push_back(std::move(aAction));
    }
    if (_post->isChecked())
        aRule.Actions.push_back({ BvActionKind::Post, {}, _url->text().trimmed().toStdString() });
    return aRule;
}

void BvRuleEditor::accept()
{
    // A non-empty answer from CheckRule keeps the editor open behind an error box, so the caller
    // only ever sees Accepted for a rule that passed the check.
    if (const std::string aWhy = CheckRule(rule()); !aWhy.empty())
    {
        DisplayError(tr("This rule cannot be kept: %1.").arg(QString::fromStdString(aWhy)));
        return;
    }
    QDialog::accept();
}

// _runEditor defaults to a modal exec(). The settings are read once here; a read problem marks the
// file unreadable, so the first save moves it aside before writing.
BvRulesDialog::BvRulesDialog(std::string iPath, std::vector<BvDeviceChoice> iDevices, std::vector<BvDeviceChoice> iRepeaters,
                             std::function<void()> iChanged, QWidget* iParent)
    : QDialog(iParent)
    , _runEditor([](BvRuleEditor& ioEditor) { return ioEditor.exec(); })
    , _path(std::move(iPath))
    , _devices(std::move(iDevices))
    , _repeaters(std::move(iRepeaters))
    , _changed(std::move(iChanged))
{
    setWindowTitle(tr("Watch Rules"));
    std::string aProblem;
    _settings = LoadWatchSettings(_path, &aProblem);
    _readable = aProblem.empty();

    // Read-only, with one whole row selected at a time. Row i shows _settings.Rules[i], and the
    // edit and remove buttons rely on that.
    _table = new QTableWidget(this);
    _table->setColumnCount(2);
    _table->setHorizontalHeaderLabels({ tr("Id"), tr("Rule") });
    _table->verticalHeader()->hide();
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setWordWrap(false);
    ApplyListLook(_table);
    _table->setColumnWidth(0, 50);
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A double-click on a row opens the same editor as Edit....
    connect(_table, &QTableWidget::doubleClicked, this, [this] { editButtonClick(); });

    auto* aRow = new QHBoxLayout();
    aRow->setSpacing(30);
    // Each text is marked with QT_TR_NOOP at the call and translated here, and the click calls the
    // member function given.
    const auto aButton = [&](const char* iText, void (BvRulesDialog::*iSlot)()) {
        auto* aPush = new QPushButton(tr(iText), this);
        connect(aPush, &QPushButton::clicked, this, [this, iSlot] { (this->*iSlot)(); });
        aRow->addWidget(aPush);
    };
    aButton(QT_TR_NOOP("Add..."), &BvRulesDialog::addButtonClick);
    aButton(QT_TR_NOOP("Edit..."), &BvRulesDialog::editButtonClick);
    aButton(QT_TR_NOOP("Remove"), &BvRulesDialog::removeButtonClick);
    aRow->addStretch(1);

    _closeToTray = new QCheckBox(tr("Closing the window hides it in the tray (Quit from the tray's menu)"), this);
    _closeToTray->setChecked(_settings.CloseToTray);
    // Toggling saves the whole settings file right away, rules included.
    connect(_closeToTray, &QCheckBox::toggled, this, [this](bool iOn) {
        _settings.CloseToTray = iOn;
        save();
    });

    auto* aButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(aButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* aLayout = new QVBoxLayout(this);
    aLayout->setSpacing(10);
    // Shown only when loading reported a problem. The dialog still opens with whatever settings
    // LoadWatchSettings returned.
    if (!_readable)
    {
        auto* aWarning = new QLabel(tr("The rules file could not be read (%1); a change keeps it aside as %2.bad.")
                                        .arg(QString::fromStdString(aProblem), QString::fromLatin1(WATCH_RULES_FILE)),
                                    this);
        aWarning->setWordWrap(true);
        aWarning->setStyleSheet(QStringLiteral("color: red"));
        aLayout->addWidget(aWarning);
    }
    aLayout->addWidget(_table, 1);
    aLayout->addLayout(aRow);
    aLayout->addWidget(_closeToTray);
    aLayout->addWidget(aButtons);
    resize(820, 420);
    fill();
}

// Looks a key up among the devices first, then the repeaters. An unknown key gives an empty name.
std::string BvRulesDialog::nameOf(const std::string& iKey) const
{
    for (const std::vector<BvDeviceChoice>* aList : { &_devices, &_repeaters })
        for (const BvDeviceChoice& aChoice : *aList)
            if (aChoice.first == iKey)
                return aChoice.second.toStdString();
    return {};
}

// Translated afresh on each call. The %1 in a phrase is left for RuleSummary to fill.
BvRuleSummaryWords BvRulesDialog::summaryWords()
{
    BvRuleSummaryWords aWords;
    aWords.AnyDevice = tr("any device").toStdString();
    aWords.NewDevice = tr("When a device never seen before joins").toStdString();
    aWords.Joins = tr("When %1 joins").toStdString();
    aWords.Leaves = tr("When %1 leaves").toStdString();
    aWords.Moves = tr("When %1 moves").toStdString();
    aWords.MovesTo = tr("When any device moves to %1").toStdString();
    aWords.Notify = tr("notify").toStdString();
    aWords.Run = tr("run %1").toStdString();
    aWords.Post = tr("post to %1").toStdString();
    return aWords;
}

// Rewrites every row from _settings.Rules in order. Rows left over from a longer list are dropped
// by the new row count, and the summaries name keys through nameOf.
void BvRulesDialog::fill()
{
    _table->setRowCount(static_cast<int>(_settings.Rules.size()));
    int aRow = 0;
    for (const BvWatchRule& aRule : _settings.Rules)
    {
        auto* aId = new QTableWidgetItem(QString::number(aRule.Id));
        aId->setTextAlignment(Qt::AlignCenter);
        _table->setItem(aRow, 0, aId);
        _table->setItem(aRow, 1, new QTableWidgetItem(QString::fromStdString(
                                      RuleSummary(aRule, [this](const std::string& iKey) { return nameOf(iKey); },
                                                  summaryWords()))));
        ++aRow;
    }
}

bool BvRulesDialog::save()
{
    // A file that did not read is kept aside rather than lost.
    if (!_readable)
    {
        // A failed rename lands in aError and is not reported. Either way, later saves no longer
        // try, since _readable becomes true.
        std::error_code aError;
        std::filesystem::rename(_path, _path + ".bad", aError);
        _readable = true;
    }
    // On failure the in-memory settings keep the change and _changed does not run; the callback
    // only follows a successful save.
    if (const std::string aError = SaveWatchSettings(_path, _settings); !aError.empty())
    {
        DisplayError(tr("Cannot save the watch rules: %1").arg(QString::fromStdString(aError)));
        return false;
    }
    if (_changed)
        _changed();
    return true;
}

// A rule with a non-zero id that is in the list replaces that entry in place. Id 0, or an id no
// longer in the list, is appended with a new id from NextRuleId. The table is redrawn before
// saving, so it shows the change even when saving fails.
bool BvRulesDialog::storeRule(const BvWatchRule& iRule)
{
    BvWatchRule aRule = iRule;
    const auto aIt = std::find_if(_settings.Rules.begin(), _settings.Rules.end(),
                                  [&](const BvWatchRule& iOne) { return aRule.Id != 0 && iOne.Id == aRule.Id; });
    if (aIt != _settings.Rules.end())
        *aIt = aRule;
    else
    {
        aRule.Id = NextRuleId(_settings);
        _settings.Rules.push_back(aRule);
    }
    fill();
    return save();
}

// A new rule starts with Id 0 and the desktop notification ticked; storeRule gives it its id.
void BvRulesDialog::addButtonClick()
{
    BvWatchRule aNew;
    aNew.Actions = { { BvActionKind::Notify, {}, {} } };
    BvRuleEditor aEditor(aNew, _devices, _repeaters, this);
    if (_runEditor(aEditor) == QDialog::Accepted)
        storeRule(aEditor.rule());
}

// currentRow is -1 when nothing is selected, and the bounds check also covers a table out of step
// with the rules. The editor works on its own widgets, so Cancel leaves the stored rule untouched.
void BvRulesDialog::editButtonClick()
{
    const int aRow = _table->currentRow();
    if (aRow < 0 || aRow >= static_cast<int>(_settings.Rules.size()))
    {
        DisplayError(tr("Please select a rule."));
        return;
    }
    BvRuleEditor aEditor(_settings.Rules[static_cast<std::size_t>(aRow)], _devices, _repeaters, this);
    if (_runEditor(aEditor) == QDialog::Accepted)
        storeRule(aEditor.rule());
}

// Asks before removing. The row index is the rule's index because fill keeps them in the same
// order.
void BvRulesDialog::removeButtonClick()
{
    const int aRow = _table->currentRow();
    if (aRow < 0 || aRow >= static_cast<int>(_settings.Rules.size()))
    {
        DisplayError(tr("Please select a rule."));
        return;
    }
    if (!AskQuestion(tr("Remove rule %1?").arg(_settings.Rules[static_cast<std::size_t>(aRow)].Id)))
        return;
    _settings.Rules.erase(_settings.Rules.begin() + aRow);
    fill();
    save();
}
