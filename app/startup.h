#pragma once

class QCoreApplication;

// What the program sets right after its application object is made, which
// has taken the C library's locale from the machine: numbers that C
// libraries write or read (libxlsxwriter formats with printf) keep the
// decimal point whatever the machine's locale, and Qt's own dialogs, buttons
// and tooltips speak Croatian whatever the machine's language. False when
// Qt's Croatian translation is not installed; the program then works with
// Qt's English texts.
bool prepareApplication(QCoreApplication &application);
