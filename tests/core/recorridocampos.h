#pragma once

// A walk over the typed fields of a window, as a clerk types into them. The fields are found by
// walking the widgets of what is on screen (the window, or the dialog it opened) once it is
// editing; each is reached, typed over and left, and the window's own button saves or filters.
// What a field stores is the column its window declares for it (widgets::fieldColumn); what that
// column may hold (type, length, decimals, whether it takes no value) is read from the database's
// own metadata. Every text typed must come back as a refusal that names the field as its label
// reads, in Spanish, with the text left as typed, or be stored exactly as typed.

#include "platform/widgets/typedfield.h"
#include "tests/core/ventanasprueba.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>
#include <map>
#include <set>

namespace recorrido {

// A stored column as the database describes it.
struct ColumnaBD {
    enum class Tipo { Texto, Memo, Entero, Decimal, Fecha, FechaHora, Hora, Otro };
    QString tabla;
    QString nombre;
    Tipo tipo = Tipo::Otro;
    int largo = 0;  // characters of a text
    int escala = 0; // decimals of an exact number
    bool requerida = false;
};

ColumnaBD LeerColumna(db::Connection& conexion, const QString& tabla, const QString& columna);

// One line of the walk, as the closing note shows it.
struct Fila {
    QString ventana;
    QString campo;
    QString caso;
    QString tecleado;
    QString resultado; // "guardado …" or the message
    QString falla;     // empty when the field did what it must
};

// A field whose text goes into no column of its own (a year into a period's text): the texts it
// must refuse, naming the field, and the column where its valid text ends up.
struct Propio {
    QString tabla;
    QString columna;
    QString valido;
    // What the column holds once the valid text is saved.
    QString valorValido;
    // {case, text}
    QList<std::pair<QString, QString>> rechazos;
};

// How the walk reaches a window's fields and what ends their editing.
struct Contexto {
    QString nombre;
    // Brings the window to the state the entry needs (a page chosen, a row chosen).
    std::function<void(QWidget* ventana)> preparar;
    // The button or menu entry (object name, in the window) that starts editing; empty when the
    // fields always take typing.
    QString entrada;
    // The buttons, in the editing window or dialog, that save (or filter) and that leave.
    QString aceptar;
    QString cancelar;
    enum class Raiz { Ventana, Dialogo, VentanaAparte };
    Raiz raiz = Raiz::Ventana;
    // The object name of the window the entry opens on its own; for a dialog, the class of the
    // window that `entradaDialogo`, a button in the dialog, opens beside it, where the fields are.
    QString ventanaAparte;
    QString entradaDialogo;
    // The fields only filter or search: what they hold is typed and kept, nothing stored.
    bool filtro = false;
    // Fields of the window left to another context (object names).
    QStringList ajenos;
    // A button the window wants pressed before "aceptar" can be (a formula's check), pressed
    // before every save.
    QString comprobar;
    // A line (object name) where the window says what stops the check, in place of a box.
    QString avisos;
    // Texts a save takes for fields whose column would take another (a code of digits, a formula
    // that computes); "%1" is replaced by a number no earlier save used.
    std::map<QString, QString> validos;
    std::map<QString, Propio> propios;
    // Steps in the dialog once it is open, before any field is typed (an employee chosen).
    std::function<void(QWidget* dialogo)> prepararDialogo;
    // How messages that tell the action went on past the fields begin (a report with no layout
    // file): the fields were taken.
    QStringList resultados;
};

class Recorrido {
public:
    Recorrido(testsupport::TestDatabase& base, RespuestaCajas& cajas) : base_(base), cajas_(cajas) {}

    // Walks the contexts of one window; the window is opened by `abrir` (again after a save that
    // closed it). Fields seen taking typing that no context walked fail.
    void recorrer(const QString& ventana, const std::function<QWidget*()>& abrir,
                  const QList<Contexto>& contextos);

    const QList<Fila>& filas() const { return filas_; }
    QStringList fallas() const;
    // The classes of the dialogs and separate windows a context typed into.
    const std::set<QString>& raices() const { return raices_; }

private:
    struct Campo {
        QString nombre; // object name
        QString etiqueta;
        bool negrita = false;
        ColumnaBD columna;
        QString valido;           // what a save takes: typed in when the fields are filled
        QString valorValido;      // what it stands for, as stored text
        bool conSegundos = false; // a time field that shows seconds
    };
    struct Caso {
        QString campo;
        QString nombre;
        QString texto;
        // Empty: the text may not be stored. Otherwise the stored text it stands for; "<nulo>"
        // for no value.
        QString guardable;
        bool debeRechazarse = false;
    };

    void recorrerContexto(const Contexto& contexto, const std::function<QWidget*()>& abrir);
    // Runs `trabajo` in the window or dialog the context edits in, and leaves it afterwards.
    // `trabajo` gets the fields that took typing before the entry: they belong to the window.
    void enContexto(const Contexto& contexto, QWidget* ventana,
                    const std::function<void(QWidget*, const QStringList&)>& trabajo);
    // Clicks the button, or triggers the menu entry, named `nombre` in `ventana`.
    bool activar(QWidget* ventana, const QString& nombre);
    void conocerCampos(QWidget* raiz, const QList<QWidget*>& controles);
    void nuevosValidos();
    QList<Caso> casosDe(const Campo& campo) const;
    bool llenar(QWidget* raiz);
    void elegirListas(QWidget* raiz);
    bool abierto(const Contexto& contexto, QWidget* raiz) const;
    // Saves as the clerk does (the check first, when the window has one); what the window said
    // since the box `desde` (-1: since the save).
    QStringList aceptar(const Contexto& contexto, QWidget* raiz, qsizetype desde = -1);
    QAbstractButton* boton(QWidget* raiz, const QString& nombre) const;
    std::map<QString, std::map<QByteArray, QStringList>> instantanea() const;
    // The stored text of `campo`'s column in the one row the save changed; an explanation
    // starting with "!" when no single row changed.
    QString guardado(const std::map<QString, std::map<QByteArray, QStringList>>& antes,
                     const Campo& campo) const;
    void anotar(const QString& campo, const QString& caso, const QString& tecleado, const QString& resultado,
                const QString& falla);
    QString revisarMensaje(const Campo& campo, const QString& mensaje) const;

    testsupport::TestDatabase& base_;
    RespuestaCajas& cajas_;
    QString ventana_;
    std::map<QString, Campo> campos_;
    QStringList orden_;
    QList<Fila> filas_;
    int contador_ = 0;
    int entrada_ = 0;
    std::map<QString, QString> validos_;
    std::map<QString, Propio> propios_;
    std::set<QString> raices_;
};

// The fields of `raiz` made for typing, whether or not they take typing now (a window's fields
// before "Agregar").
QList<QWidget*> Campos(QWidget* raiz);
// The fields of `raiz` a clerk can type into now: shown or on a tab page, enabled, not read-only.
QList<QWidget*> Escribibles(QWidget* raiz);

// Every dialog and separate window shown while it lives, by class, with the fields a clerk could
// type into when it was shown: a walk must reach each one that has any.
class VentanasVistas : public QObject {
public:
    VentanasVistas();
    ~VentanasVistas() override;
    const std::map<QString, QStringList>& vistas() const { return vistas_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::map<QString, QStringList> vistas_;
};

// Text as a clerk types it (accents included), replacing what the field holds.
void Teclear(QWidget* campo, const QString& texto);
QString TextoDe(const QWidget* campo);
// The text of the label a clerk reads the field by, without "&", ":" or "*".
QString EtiquetaDe(QWidget* campo, bool* negrita = nullptr);
// Lower case, without accents, blanks collapsed.
QString Normalizado(const QString& texto);
// What is wrong with the refusal of a field labelled `etiqueta` over the stored `columna`: it must
// name the field as its label reads, in Spanish, and never the raw column. Empty when right.
QString FallaDeMensaje(const QString& etiqueta, const QString& columna, const QString& mensaje);

} // namespace recorrido
