#pragma once

// The about window: the program's version, as the build gives it, and the maker's web page.

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

namespace Ui {
class TfrmAcercaDe;
}

class TfrmAcercaDe : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAcercaDe(QWidget* parent = nullptr);
    ~TfrmAcercaDe() override;

    QLabel* lbVersion() const;
    QLabel* lbConstruccion() const;
    QLabel* lbPaginaWebLink() const;

    // What the build stamps on the program.
    static QString VersionArchivo();
    static QString NombreProducto();
    static QString VersionProducto();
    // The maker's web address, a setting of the build.
    static QString PaginaWeb();

    void btnAceptarClick() { close(); }
    void lbPaginaWebLinkClick();
    void lbPaginaWebLinkMouseEnter();
    void lbPaginaWebLinkMouseLeave();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<Ui::TfrmAcercaDe> ui;
};
