#pragma once
// The watch rules dialog: the rules listed, added, edited and removed (devices and repeaters chosen
// among the known ones), and whether closing the window hides it in the tray. Each change is saved at
// once and handed to the running rules.

#include "core/BvJournal/BvWatchRules.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

// A device that can be chosen: its key and the name it is shown with.
using BvDeviceChoice = std::pair<std::string, QString>;

// One rule's editor.
class BvRuleEditor : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(BvRuleEditor)

public:
    BvRuleEditor(const BvWatchRule& iRule, const std::vector<BvDeviceChoice>& iDevices,
                 const std::vector<BvDeviceChoice>& iRepeaters, QWidget* iParent = nullptr);

    // The rule as the editor now shows it.
    BvWatchRule rule() const;
    // OK: only a rule that can be kept closes the editor (otherwise an error box says why).
    void accept() override;

    QComboBox* whenChoice() const { return _when; }
    QComboBox* deviceChoice() const { return _device; }
    QComboBox* repeaterChoice() const { return _repeater; }
    QCheckBox* notifyChoice() const { return _notify; }
    QCheckBox* commandChoice() const { return _runCommand; }
    QLineEdit* commandLine() const { return _command; }
    QCheckBox* postChoice() const { return _post; }
    QLineEdit* postUrl() const { return _url; }

private:
    void updateChoices();

    int _id = 0;
    QComboBox* _when = nullptr;
    QComboBox* _device = nullptr;
    QComboBox* _repeater = nullptr;
    QCheckBox* _notify = nullptr;
    QCheckBox* _runCommand = nullptr;
    QLineEdit* _command = nullptr;
    QCheckBox* _post = nullptr;
    QLineEdit* _url = nullptr;
};

class BvRulesDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(BvRulesDialog)

public:
    // The rules of iPath; iChanged runs after each save (the window reads the rules again).
    BvRulesDialog(std::string iPath, std::vector<BvDeviceChoice> iDevices, std::vector<BvDeviceChoice> iRepeaters,
                  std::function<void()> iChanged, QWidget* iParent = nullptr);

    void addButtonClick();
    void editButtonClick();
    void removeButtonClick();

    // Adds or replaces (same id) a rule and saves; false after an error box.
    bool storeRule(const BvWatchRule& iRule);
    const BvWatchSettings& settings() const { return _settings; }
    QTableWidget* table() const { return _table; }
    QCheckBox* closeToTray() const { return _closeToTray; }
    // The editor the buttons open, made here so that a test can fill it.
    std::function<int(BvRuleEditor&)> _runEditor;

private:
    void fill();
    // The rule summary's words in the window's language.
    static BvRuleSummaryWords summaryWords();
    bool save();
    std::string nameOf(const std::string& iKey) const;

    const std::string _path;
    const std::vector<BvDeviceChoice> _devices;
    const std::vector<BvDeviceChoice> _repeaters;
    const std::function<void()> _changed;
    BvWatchSettings _settings;
    bool _readable = true;
    QTableWidget* _table = nullptr;
    QCheckBox* _closeToTray = nullptr;
};

// A command as one line: words with blanks or quotes quoted the way QProcess::splitCommand reads them.
QString CommandLineText(const std::vector<std::string>& iCommand);
