#pragma once

// Answers the modal boxes a window test meets: message boxes with their only button (or the one
// given), and text questions with the answers queued for them ("<cancelar>" cancels). Keeps what
// each box said, so a test reads them afterwards.

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

struct DialogoVisto {
    QString titulo;
    QString texto;         // the message, or the question's prompt
    QString valorAnterior; // a question's text when it opened
    QMessageBox::Icon icono = QMessageBox::NoIcon;
};

class RespuestaDialogos : public QObject {
public:
    static QString Cancelar() { return QStringLiteral("<cancelar>"); }

    RespuestaDialogos() {
        connect(&reloj_, &QTimer::timeout, this, &RespuestaDialogos::revisar);
        reloj_.start(5);
    }

    void responder(const QStringList& respuestas) { respuestas_ = respuestas; }
    void olvidar() {
        mensajes_.clear();
        preguntas_.clear();
    }
    const QList<DialogoVisto>& mensajes() const { return mensajes_; }
    const QList<DialogoVisto>& preguntas() const { return preguntas_; }
    QStringList textosMensajes() const {
        QStringList t;
        for (const DialogoVisto& d : mensajes_)
            t << d.texto;
        return t;
    }

private:
    void revisar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* caja = qobject_cast<QMessageBox*>(w)) {
                mensajes_.append({caja->windowTitle(), caja->text(), QString(), caja->icon()});
                caja->buttons().first()->click();
            } else if (auto* pregunta = qobject_cast<QInputDialog*>(w)) {
                preguntas_.append({pregunta->windowTitle(), pregunta->labelText(), pregunta->textValue()});
                const QString respuesta = respuestas_.isEmpty() ? Cancelar() : respuestas_.takeFirst();
                if (respuesta == Cancelar()) {
                    pregunta->reject();
                } else {
                    pregunta->setTextValue(respuesta);
                    pregunta->accept();
                }
            }
        }
    }

    QTimer reloj_;
    QStringList respuestas_;
    QList<DialogoVisto> mensajes_;
    QList<DialogoVisto> preguntas_;
};
