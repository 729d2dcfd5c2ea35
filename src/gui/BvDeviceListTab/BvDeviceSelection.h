#pragma once
// The device selection lists of the device information and events tabs: one setup for both.

class QTableWidget;

// Columns "Key" (hidden), "Name", "MAC" and the look and behaviour every device selection list shares.
void SetupDeviceSelectionList(QTableWidget* iList);
