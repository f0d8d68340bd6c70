#pragma once

// The welcome window: nine pages, one per area of the program, each with a link to its tutorial
// video. It keeps the main window disabled while it is open; closing it stores in the
// configuration whether it should come again after the next login.

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TdmSueldos;
class TfrmPrincipal;

namespace Ui {
class TfrmIntroduccion;
}

class TfrmIntroduccion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaginas = 9;

    TfrmIntroduccion(TfrmPrincipal& principal, TdmSueldos& datos);
    ~TfrmIntroduccion() override;

    QStackedWidget* pgcVideoTutoriales() const;
    QTreeWidget* treeListaTutoriales() const;
    QCheckBox* chkMostrarIntro() const;
    QPushButton* btnComenzar() const;

    void btnComenzarClick() { close(); }
    void treeListaTutorialesSelectionChanged();
    // A negative page keeps the page shown.
    void MostrarPagina(int indice);
    void EjecutarVideo() { ReproducirVideo(); }
    void ReproducirVideo();
    // The video of a page beside the program; empty for a page that has none.
    static QString RutaVideo(int pagina);
    // What the operator reads when the videos, which this system does not bring along, are not
    // installed.
    static QString MensajeSinVideos();
    // MUESTRA_INTRODUCCION of the configuration from the tick box.
    void CambiarEstado();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmIntroduccion> ui;
    TfrmPrincipal& principal_;
    TdmSueldos& datos_;
};
