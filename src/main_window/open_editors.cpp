// Opening the editor windows from the main window.
#include "main_window/frm_main.h"

void frmMain::ConnectEditorOpeners() {}
void frmMain::cmdEditPatTable_Click() {}
void frmMain::picAttributeTable_DblClick() {}
void frmMain::lblPal_DblClick(int) {}
