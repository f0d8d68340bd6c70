#pragma once

// The program speaks Spanish whatever the machine's language: Qt's own texts (the buttons of
// message boxes, "Sí", "No", "Aceptar", "Cancelar", and its standard dialogs) come from its
// Spanish translation, and the date and time fields report a value that is not one through the program's
// message box. Month and day names are Spanish in the date fields themselves; numbers keep the
// machine's decimal separator.

class QCoreApplication;

// Call once, after the application object exists and before any window. False when Qt's Spanish
// translation was not found (the program then shows Qt's English texts).
bool PrepararIdioma(QCoreApplication& aplicacion);
