#pragma once

// The one way the program tells the operator something in a message box. Every failure a window
// catches is shown here, with the caption "Atención" unless a window's own rule says otherwise,
// so the boxes look alike everywhere and a test can answer them all the same way.

#include <QMessageBox>
#include <QString>

#include <exception>

class QWidget;

// "Atención"
QString TituloAtencion();

// A message box with the given icon and buttons; returns the button the operator chose. A box
// whose window is disabled is shown on its own, so it can still be answered.
QMessageBox::StandardButton MostrarMensaje(QWidget* padre, const QString& texto,
                                           QMessageBox::Icon icono = QMessageBox::Information,
                                           QMessageBox::StandardButtons botones = QMessageBox::Ok,
                                           const QString& titulo = TituloAtencion());

// A failure: error icon, OK button.
void MostrarError(QWidget* padre, const QString& texto, const QString& titulo = TituloAtencion());
// A caught exception: its own message (the server's, for database errors).
void MostrarError(QWidget* padre, const std::exception& error, const QString& titulo = TituloAtencion());
// A notice: information icon, OK button.
void MostrarInformacion(QWidget* padre, const QString& texto, const QString& titulo = TituloAtencion());
// A plain message: no icon, OK button, the program's name as the caption.
void MostrarMensajeSimple(QWidget* padre, const QString& texto);
// A question with Yes and No; true only for Yes.
bool Preguntar(QWidget* padre, const QString& texto, const QString& titulo = TituloAtencion());

// The text of an exception as the operator should read it.
QString TextoError(const std::exception& error);
