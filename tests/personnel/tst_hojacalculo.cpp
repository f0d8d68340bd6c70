// The spreadsheet exchange of marks, absences and vacations against a real database: what the
// export writes into which cell, on the shipped templates, and how the imports read such sheets
// back (typed cells and text alike, blank rows, duplicates, bad rows and the operator's answers),
// into the active company's employees only, refusing a sheet of another kind or one that cannot
// be read.
#include "personnel/hojacalculo.h"
#include "personnel/marcasreglas.h"
#include "platform/data/memtable.h"
#include "tests/personnel/basepersonal.h"
#include "tests/platform/sheet/librosilegibles.h"

using sheet::Format;

Q_DECLARE_METATYPE(sheet::Format)
Q_DECLARE_METATYPE(TipoHoja)

namespace {

const int Ana = 10;
const int Pedro = 13;
const int Empresa = 1;

struct Preguntas {
    QStringList hechas;
    int noEn = -1; // answers No to this question (0 = the first), Yes to the others
    HojaCalculo::Continuar continuar() {
        return [this](const QString& pregunta) {
            hechas << pregunta;
            return hechas.size() - 1 != noEn;
        };
    }
};

int Contar(testsupport::TestDatabase& base, const QString& sql) {
    db::Transaction t(base.connection());
    db::Statement s(t, sql);
    s.open();
    s.next();
    return s.value(0).toInt();
}

QString Extension(Format formato) {
    return sheet::extensionOf(formato);
}

} // namespace

class TestHojaCalculo : public QObject {
    Q_OBJECT
private slots:
    void init() {
        base_ = std::make_unique<BasePersonal>(false);
        hoja_ = std::make_unique<HojaCalculo>(*base_->datos,
                                              testsupport::sourcePath(QStringLiteral("hojacalculo")));
    }
    void cleanup() {
        hoja_.reset();
        base_.reset();
    }

    void exportaEnCeldasConTipo_data();
    void exportaEnCeldasConTipo();
    void marcasExportadasSeImportanSinDuplicar_data();
    void marcasExportadasSeImportanSinDuplicar();
    void filasDeMarcasMalasPreguntanConSuLinea();
    void noEnUnaFilaMalaNoGuardaNada();
    void ausenciasSeImportanConSuJustificacion();
    void plantillaQueFaltaSeNombraYNoTocaElDestino();
    void xlsConDemasiadasFilasSeRechazaAntesDeEscribir();
    void archivoQueNoEsHojaSeRechaza();
    void codigoCompartidoSeBuscaEnLaEmpresaActiva_data();
    void codigoCompartidoSeBuscaEnLaEmpresaActiva();
    void hojaDeOtroTipoSeRechaza_data();
    void hojaDeOtroTipoSeRechaza();
    void libroIlegibleSeExplica_data();
    void libroIlegibleSeExplica();
    void mensajeResultado_data();
    void mensajeResultado();

private:
    data::Table& Abrir(data::Table* tabla, const QString& sql) {
        tabla->close();
        tabla->setStatement(sql);
        tabla->open();
        return *tabla;
    }
    void Marca(int idPersonal, const QDate& fecha, int tipo, const QTime& hora) {
        base_->base.exec(QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, TIPO_MARCA, HORA_MARCA, "
                                        "ESTADO_MARCACION) values (:p, :f, :t, :h, 0)"),
                         {{QStringLiteral("p"), idPersonal},
                          {QStringLiteral("f"), fecha},
                          {QStringLiteral("t"), tipo},
                          {QStringLiteral("h"), hora}});
    }

    std::unique_ptr<BasePersonal> base_;
    std::unique_ptr<HojaCalculo> hoja_;
    QTemporaryDir dir_;
};

void TestHojaCalculo::exportaEnCeldasConTipo_data() {
    QTest::addColumn<TipoHoja>("tipo");
    QTest::addColumn<Format>("formato");
    for (Format f : {Format::Xls, Format::Ods}) {
        const char* ext = f == Format::Xls ? "xls" : "ods";
        QTest::addRow("marcas %s", ext) << TipoHoja::Asistencia << f;
        QTest::addRow("ausencias %s", ext) << TipoHoja::Ausencias << f;
        QTest::addRow("vacaciones %s", ext) << TipoHoja::Vacaciones << f;
    }
}

void TestHojaCalculo::exportaEnCeldasConTipo() {
    QFETCH(TipoHoja, tipo);
    QFETCH(Format, formato);
    const QDate dia(2024, 3, 4);
    data::Table* tabla = nullptr;
    QList<QVariant> esperado;
    switch (tipo) {
    case TipoHoja::Asistencia:
        Marca(Ana, dia, 1, QTime(7, 58, 30));
        Marca(Pedro, dia, 2, QTime(17, 2));
        Marca(Ana, dia, 3, QTime(12, 0));
        tabla = &Abrir(base_->datos->ibtbAsistencia,
                       QStringLiteral("select * from ASISTENCIA order by HORA_MARCA"));
        esperado = {QStringLiteral("E10"), QStringLiteral("ENTRADA"), dia, QTime(7, 58, 30)};
        break;
    case TipoHoja::Ausencias:
        base_->base.exec(
            QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                           "values (1, 10, '2024-03-04', 'S')"));
        base_->base.exec(
            QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, COMENTARIOS, "
                           "ID_PERSONAL_JUSTIFI) values (1, 1, 'Cita médica', 13)"));
        // The justification is a lookup into its own table object, read afresh as a new one would be.
        Abrir(base_->datos->ibtbJustifiAusencias, QStringLiteral("select * from JUSTIFI_AUSEN"));
        tabla = &Abrir(base_->datos->ibtbAusencias, QStringLiteral("select * from AUSENCIAS"));
        esperado = {QStringLiteral("E10"), tabla->asString(QStringLiteral("NombreCompleto")), dia,
                    QStringLiteral("Cita médica")};
        break;
    case TipoHoja::Vacaciones:
        base_->base.exec(
            QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                           "DIAS, FECHA_FINAL, DIAS_RESTANTES) values (1, 13, 1, '2024-03-04', 5, "
                           "'2024-03-08', 9)"));
        tabla = &Abrir(base_->datos->ibtbVacaciones, QStringLiteral("select * from VACACIONES"));
        esperado = {QStringLiteral("E13"),
                    tabla->asString(QStringLiteral("NombreCompleto")),
                    dia,
                    QDate(2024, 3, 8),
                    5.0,
                    9.0};
        break;
    }
    QVERIFY(!esperado.at(1).toString().isEmpty());
    tabla->first();
    const int cursor = tabla->currentRow();
    const QString archivo = dir_.filePath(QStringLiteral("exportada") + Extension(formato));
    hoja_->Exportar(tipo, *tabla, archivo);
    QCOMPARE(tabla->currentRow(), cursor);

    const sheet::Sheet leida = sheet::readFirstSheet(archivo);
    const sheet::Sheet plantilla = sheet::readFirstSheet(hoja_->Plantilla(tipo, formato));
    for (int c = 0; c < plantilla.columnCount(); ++c)
        QCOMPARE(leida.cell(1, c).value, plantilla.cell(1, c).value);
    QCOMPARE(leida.rowCount(), HojaCalculo::kPrimeraFilaDatos + tabla->rowCount());
    for (int c = 0; c < esperado.size(); ++c)
        QCOMPARE(leida.cell(2, c).value, esperado.at(c));
    if (tipo == TipoHoja::Asistencia) {
        QVERIFY(!leida.cell(3, 1).hasValue()); // a kind other than entry or exit
        QCOMPARE(leida.cell(4, 1).value.toString(), QStringLiteral("SALIDA"));
        if (formato == Format::Ods)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(leida.cell(1, c).fill, QColor(0x00, 0xFF, 0x00));
    }
}

void TestHojaCalculo::marcasExportadasSeImportanSinDuplicar_data() {
    QTest::addColumn<Format>("formato");
    QTest::newRow("xls") << Format::Xls;
    QTest::newRow("ods") << Format::Ods;
}

void TestHojaCalculo::marcasExportadasSeImportanSinDuplicar() {
    QFETCH(Format, formato);
    Marca(Ana, QDate(2024, 3, 4), 1, QTime(7, 58, 30));
    Marca(Pedro, QDate(2024, 3, 5), 2, QTime(17, 2));
    data::Table& tabla = Abrir(base_->datos->ibtbAsistencia, QStringLiteral("select * from ASISTENCIA"));
    const QString archivo = dir_.filePath(QStringLiteral("marcas") + Extension(formato));
    hoja_->Exportar(TipoHoja::Asistencia, tabla, archivo);

    Preguntas preguntas;
    auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QCOMPARE(preguntas.hechas, QStringList());
    QCOMPARE(resultado.guardadas, 0);
    QCOMPARE(resultado.repetidas, 2);
    QVERIFY(HojaCalculo::MensajeResultado(resultado, TipoHoja::Asistencia).contains(QLatin1String("2")));

    base_->base.exec(QStringLiteral("delete from ASISTENCIA"));
    resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QCOMPARE(resultado.guardadas, 2);
    QCOMPARE(resultado.repetidas, 0);
    // The state comes from the one rule of marks.
    int estado = 0;
    {
        db::Transaction t(base_->base.connection());
        estado = marcas::TRegistroMarcas(t).CalcularEstadoMarca(Pedro, 2, QDate(2024, 3, 5), QTime(17, 2));
    }
    QCOMPARE(Contar(base_->base,
                    QStringLiteral("select count(*) from ASISTENCIA where ID_PERSONAL = 13 and "
                                   "FECHA = '2024-03-05' and TIPO_MARCA = 2 and HORA_MARCA = '17:02:00' "
                                   "and ESTADO_MARCACION = %1")
                        .arg(estado)),
             1);
}

void TestHojaCalculo::filasDeMarcasMalasPreguntanConSuLinea() {
    const QString textoFecha = QDate(2024, 3, 25)
                                   .toString(QLocale().dateFormat(QLocale::ShortFormat).indexOf(u'M') <
                                                     QLocale().dateFormat(QLocale::ShortFormat).indexOf(u'd')
                                                 ? QStringLiteral("M/d/yyyy")
                                                 : QStringLiteral("d/M/yyyy"));
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(TipoHoja::Asistencia, Format::Ods));
    const auto fila = [&s](int r, const QVariantList& celdas) {
        for (int c = 0; c < celdas.size(); ++c)
            s.setValue(r, c, celdas.at(c));
    };
    fila(2, {1.0, QStringLiteral("ENTRADA"), QDate(2024, 3, 25), QTime(8, 0)}); // a number, no such code
    fila(4, {QStringLiteral("  "), QStringLiteral(" ")});                       // blank: skipped
    fila(5, {QStringLiteral("E10"), QStringLiteral("SALIDA"), QDate(2024, 3, 25), QStringLiteral("25:99")});
    fila(6, {QStringLiteral("E10"), QStringLiteral("x"), QDate(2024, 3, 25), QTime(8, 0)});
    fila(7, {QStringLiteral("E13"), QStringLiteral("entrada"), QStringLiteral("31/31/2024"), QTime(8, 0)});
    fila(8, {QStringLiteral("E10"), QStringLiteral("entrada"), textoFecha, QStringLiteral("07:30")});
    fila(9, {QStringLiteral("E13"), QStringLiteral("Salida"), QDate(2024, 3, 25), QTime(16, 45, 10)});
    fila(10, {QStringLiteral("E13"), QStringLiteral("SALIDA"), QDate(2024, 3, 25), QTime(16, 45, 10)});
    const QString archivo = dir_.filePath(QStringLiteral("malas.ods"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    const auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    const auto pregunta = [](const QString& error) {
        return QStringLiteral("Error de formato en %1 ¿Desea continuar con la operación?").arg(error);
    };
    QCOMPARE(preguntas.hechas,
             (QStringList{pregunta(QStringLiteral(
                              "linea:3, columna:1, código de empleado inexistente en la empresa activa: \"1\".")),
                          pregunta(QStringLiteral("linea:6,columna:4, formato de hora incorrecto.")),
                          pregunta(QStringLiteral("linea:7, columna:2.")),
                          pregunta(QStringLiteral("linea:8,columna:3, formato de fecha incorrecta."))}));
    QCOMPARE(resultado.guardadas, 2);
    QCOMPARE(resultado.repetidas, 1);
    QCOMPARE(Contar(base_->base,
                    QStringLiteral("select count(*) from ASISTENCIA where ID_PERSONAL = 10 and "
                                   "FECHA = '2024-03-25' and TIPO_MARCA = 1 and HORA_MARCA = '07:30:00'")),
             1);
}

void TestHojaCalculo::noEnUnaFilaMalaNoGuardaNada() {
    sheet::Sheet s;
    s.setValue(2, 0, QStringLiteral("E10"));
    s.setValue(2, 1, QStringLiteral("ENTRADA"));
    s.setValue(2, 2, QDate(2024, 3, 25));
    s.setValue(2, 3, QTime(8, 0));
    s.setValue(3, 0, QStringLiteral("NO-EXISTE"));
    s.setValue(4, 0, QStringLiteral("TAMPOCO"));
    const QString archivo = dir_.filePath(QStringLiteral("parada.xls"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    preguntas.noEn = 0;
    const auto resultado = hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
    QVERIFY(resultado.cancelada);
    QCOMPARE(preguntas.hechas.size(), 1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
}

void TestHojaCalculo::ausenciasSeImportanConSuJustificacion() {
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(TipoHoja::Ausencias, Format::Xls));
    s.setValue(2, 0, QStringLiteral("E10"));
    s.setValue(2, 1, QStringLiteral("Ana Mora Rojas"));
    s.setValue(2, 2, QDate(2024, 3, 4));
    s.setValue(2, 3, QStringLiteral("Cita médica"));
    s.setValue(3, 0, QStringLiteral("E13"));
    s.setValue(3, 2, QDate(2024, 3, 5));
    const QString archivo = dir_.filePath(QStringLiteral("ausencias.xls"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    auto resultado = hoja_->ImportarAusencias(archivo, Empresa, Pedro, preguntas.continuar());
    QCOMPARE(preguntas.hechas, QStringList());
    QCOMPARE(resultado.guardadas, 2);
    QCOMPARE(
        Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS a join JUSTIFI_AUSEN j on "
                                           "j.ID_AUSENCIA = a.ID_AUSENCIA where a.ID_PERSONAL = 10 and "
                                           "a.FECHA = '2024-03-04' and a.JUSTIFICADA = 'S' and "
                                           "j.COMENTARIOS = 'Cita médica' and j.ID_PERSONAL_JUSTIFI = 13")),
        1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS where ID_PERSONAL = 13 and "
                                                "FECHA = '2024-03-05' and JUSTIFICADA = 'N'")),
             1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from JUSTIFI_AUSEN")), 1);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);

    resultado = hoja_->ImportarAusencias(archivo, Empresa, Pedro, preguntas.continuar());
    QCOMPARE(resultado.guardadas, 0);
    QCOMPARE(resultado.repetidas, 2);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS")), 2);
}

void TestHojaCalculo::plantillaQueFaltaSeNombraYNoTocaElDestino() {
    QTemporaryDir vacia;
    HojaCalculo sinPlantillas(*base_->datos, vacia.path());
    const QString archivo = dir_.filePath(QStringLiteral("anterior.ods"));
    sheet::Sheet anterior;
    for (int r = 0; r < 10; ++r)
        anterior.setValue(r, 0, QStringLiteral("fila vieja"));
    sheet::write(archivo, anterior);
    data::Table& tabla = Abrir(base_->datos->ibtbAsistencia, QStringLiteral("select * from ASISTENCIA"));
    try {
        sinPlantillas.Exportar(TipoHoja::Asistencia, tabla, archivo);
        QFAIL("exported without a template");
    } catch (const ErrorHojaCalculo& error) {
        QVERIFY2(error.Texto().contains(QLatin1String("PlantillaAsistenciaODS.ods")),
                 qPrintable(error.Texto()));
    }
    QCOMPARE(sheet::readFirstSheet(archivo).rowCount(), 10);
    QVERIFY_THROWS_EXCEPTION(
        ErrorHojaCalculo, sinPlantillas.CrearDesdePlantilla(TipoHoja::Ausencias, dir_.filePath("nueva.xls")));
}

void TestHojaCalculo::xlsConDemasiadasFilasSeRechazaAntesDeEscribir() {
    data::MemTable filas;
    filas.addColumn(QStringLiteral("COD_INTERNO"), data::ColumnType::Text, 10);
    filas.open();
    for (int i = 0; i < sheet::kXlsMaxRows - HojaCalculo::kPrimeraFilaDatos + 1; ++i) {
        filas.append();
        filas.setValue(QStringLiteral("COD_INTERNO"), QStringLiteral("E10"));
        filas.post();
    }
    const QString archivo = dir_.filePath(QStringLiteral("grande.xls"));
    QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo, hoja_->Exportar(TipoHoja::Asistencia, filas, archivo));
    QVERIFY(!QFile::exists(archivo));
    filas.last();
    filas.remove();
    hoja_->Exportar(TipoHoja::Asistencia, filas, archivo);
    QCOMPARE(sheet::readFirstSheet(archivo).rowCount(), sheet::kXlsMaxRows);
}

void TestHojaCalculo::archivoQueNoEsHojaSeRechaza() {
    Preguntas preguntas;
    const QString csv = dir_.filePath(QStringLiteral("marcas.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("E10,ENTRADA,25/03/2024,08:00\n");
    f.close();
    QVERIFY_THROWS_EXCEPTION(ErrorHojaCalculo,
                             hoja_->ImportarMarcas(csv, Empresa, preguntas.continuar()));
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
}

// Company 2 numbers its staff as company 1 does: its employee 20 also has the code E10. Each row
// lands on the employee of the company importing; a code only the other company has is refused,
// named.
void TestHojaCalculo::codigoCompartidoSeBuscaEnLaEmpresaActiva_data() {
    QTest::addColumn<TipoHoja>("tipo");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QStringList>("guardados");
    QTest::addColumn<QString>("ajeno");
    QTest::newRow("marcas en la empresa 1") << TipoHoja::Asistencia << 1 << QStringList{"10", "13"} << "E20";
    QTest::newRow("marcas en la empresa 2") << TipoHoja::Asistencia << 2 << QStringList{"12", "20"} << "E13";
    QTest::newRow("ausencias en la empresa 1") << TipoHoja::Ausencias << 1 << QStringList{"10", "13"} << "E20";
    QTest::newRow("ausencias en la empresa 2") << TipoHoja::Ausencias << 2 << QStringList{"12", "20"} << "E13";
}

void TestHojaCalculo::codigoCompartidoSeBuscaEnLaEmpresaActiva() {
    QFETCH(TipoHoja, tipo);
    QFETCH(int, empresa);
    QFETCH(QStringList, guardados);
    QFETCH(QString, ajeno);
    base_->empleado(20, 2, QStringLiteral("E10"), QStringLiteral("Rosa"), QStringLiteral("Mora"), QString(),
                    QStringLiteral("S"));
    sheet::Sheet s = sheet::readFirstSheet(hoja_->Plantilla(tipo, Format::Ods));
    const QStringList codigos{QStringLiteral("E10"), QStringLiteral("E13"), QStringLiteral("E20")};
    for (int i = 0; i < codigos.size(); ++i) {
        const int r = HojaCalculo::kPrimeraFilaDatos + i;
        s.setValue(r, 0, codigos.at(i));
        s.setValue(r, 2, QDate(2024, 3, 4 + i));
        if (tipo == TipoHoja::Asistencia) {
            s.setValue(r, 1, QStringLiteral("ENTRADA"));
            s.setValue(r, 3, QTime(8, 0));
        }
    }
    const QString archivo = dir_.filePath(QStringLiteral("compartido.ods"));
    sheet::write(archivo, s);

    Preguntas preguntas;
    const auto resultado = tipo == TipoHoja::Asistencia
                               ? hoja_->ImportarMarcas(archivo, empresa, preguntas.continuar())
                               : hoja_->ImportarAusencias(archivo, empresa, Pedro, preguntas.continuar());
    QCOMPARE(resultado.guardadas, 2);
    const int lineaAjena = HojaCalculo::kPrimeraFilaDatos + static_cast<int>(codigos.indexOf(ajeno)) + 1;
    QCOMPARE(preguntas.hechas,
             QStringList{QStringLiteral("Error de formato en linea:%1, columna:1, código de empleado inexistente en "
                                        "la empresa activa: \"%2\". ¿Desea continuar con la operación?")
                             .arg(lineaAjena)
                             .arg(ajeno)});
    const QString tabla = tipo == TipoHoja::Asistencia ? QStringLiteral("ASISTENCIA") : QStringLiteral("AUSENCIAS");
    QCOMPARE(base_->leer(QStringLiteral("select list(ID_PERSONAL, ' ') from (select ID_PERSONAL from %1 "
                                        "order by ID_PERSONAL)")
                             .arg(tabla))
                 .toString()
                 .split(QLatin1Char(' ')),
             guardados);
}

// A sheet is told by the template's headings, or without them by what its rows hold; another kind
// is refused whole, saying which sheet was expected, and nothing is stored or asked.
void TestHojaCalculo::hojaDeOtroTipoSeRechaza_data() {
    QTest::addColumn<TipoHoja>("tipoHoja");
    QTest::addColumn<bool>("conEncabezados");
    QTest::addColumn<TipoHoja>("importacion");
    QTest::addColumn<QString>("mensaje");
    const QString esperadaAusencias =
        QStringLiteral("aquí se importa una hoja de ausencias (Código Empleado, Empleado, Fecha, Justificación). "
                       "No se importó nada.");
    const QString esperadaMarcas = QStringLiteral(
        "aquí se importa una hoja de marcas de asistencia (Código Empleado, Tipo de Marca, Fecha, Hora). "
        "No se importó nada.");
    QTest::newRow("marcas a ausencias") << TipoHoja::Asistencia << true << TipoHoja::Ausencias
                                        << "tiene una hoja de marcas de asistencia; " + esperadaAusencias;
    QTest::newRow("marcas sin encabezados a ausencias") << TipoHoja::Asistencia << false << TipoHoja::Ausencias
                                                        << "tiene una hoja de marcas de asistencia; " + esperadaAusencias;
    QTest::newRow("vacaciones a ausencias") << TipoHoja::Vacaciones << false << TipoHoja::Ausencias
                                            << "tiene una hoja de vacaciones; " + esperadaAusencias;
    QTest::newRow("ausencias a marcas") << TipoHoja::Ausencias << true << TipoHoja::Asistencia
                                        << "tiene una hoja de ausencias; " + esperadaMarcas;
    QTest::newRow("ausencias sin encabezados a marcas") << TipoHoja::Ausencias << false << TipoHoja::Asistencia
                                                        << "tiene una hoja de ausencias; " + esperadaMarcas;
}

void TestHojaCalculo::hojaDeOtroTipoSeRechaza() {
    QFETCH(TipoHoja, tipoHoja);
    QFETCH(bool, conEncabezados);
    QFETCH(TipoHoja, importacion);
    QFETCH(QString, mensaje);
    // The shipped templates are told by their headings alone.
    const sheet::Sheet plantilla = sheet::readFirstSheet(hoja_->Plantilla(tipoHoja, Format::Xls));
    QCOMPARE(HojaCalculo::ReconocerHoja(plantilla), std::optional<TipoHoja>(tipoHoja));

    sheet::Sheet s = conEncabezados ? plantilla : sheet::Sheet();
    for (int r = HojaCalculo::kPrimeraFilaDatos; r < HojaCalculo::kPrimeraFilaDatos + 3; ++r) {
        s.setValue(r, 0, QStringLiteral("E10"));
        switch (tipoHoja) {
        case TipoHoja::Asistencia:
            s.setValue(r, 1, QStringLiteral("ENTRADA"));
            s.setValue(r, 2, QDate(2024, 3, r));
            s.setValue(r, 3, QStringLiteral("08:01:00"));
            break;
        case TipoHoja::Ausencias:
            s.setValue(r, 1, QStringLiteral("Ana Mora Rojas"));
            s.setValue(r, 2, QDate(2024, 3, r));
            s.setValue(r, 3, QStringLiteral("Cita médica"));
            break;
        case TipoHoja::Vacaciones:
            s.setValue(r, 1, QStringLiteral("Ana Mora Rojas"));
            s.setValue(r, 2, QDate(2024, 3, r));
            s.setValue(r, 3, QDate(2024, 3, r + 4));
            s.setValue(r, 4, 5.0);
            s.setValue(r, 5, 9.0);
            break;
        }
    }
    const QString archivo = dir_.filePath(QStringLiteral("otra.xls"));
    sheet::write(archivo, s);
    Preguntas preguntas;
    try {
        if (importacion == TipoHoja::Asistencia)
            hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
        else
            hoja_->ImportarAusencias(archivo, Empresa, Pedro, preguntas.continuar());
        QFAIL("imported a sheet of another kind");
    } catch (const ErrorHojaCalculo& error) {
        QCOMPARE(error.Texto(), QStringLiteral("El archivo \"otra.xls\" ") + mensaje);
    }
    QCOMPARE(preguntas.hechas, QStringList());
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from AUSENCIAS")), 0);
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from JUSTIFI_AUSEN")), 0);
}

void TestHojaCalculo::libroIlegibleSeExplica_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("con contraseña")
        << "clave.xls" << librosilegibles::XlsConContrasena()
        << "El libro \"clave.xls\" está protegido con contraseña. Ábralo en la hoja de cálculo, guárdelo sin "
           "contraseña y vuelva a intentarlo.";
    QTest::newRow("cortado") << "cortado.ods" << librosilegibles::Cortado(Format::Ods, dir_.path())
                             << "El libro \"cortado.ods\" está dañado o incompleto y no se puede leer.";
}

void TestHojaCalculo::libroIlegibleSeExplica() {
    QFETCH(QString, nombre);
    QFETCH(QByteArray, contenido);
    QFETCH(QString, mensaje);
    const QString archivo = dir_.filePath(nombre);
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    f.close();
    Preguntas preguntas;
    try {
        hoja_->ImportarMarcas(archivo, Empresa, preguntas.continuar());
        QFAIL("read an unreadable workbook");
    } catch (const ErrorHojaCalculo& error) {
        QCOMPARE(error.Texto(), mensaje);
    }
    QCOMPARE(Contar(base_->base, QStringLiteral("select count(*) from ASISTENCIA")), 0);
}

void TestHojaCalculo::mensajeResultado_data() {
    QTest::addColumn<TipoHoja>("tipo");
    QTest::addColumn<int>("guardadas");
    QTest::addColumn<int>("repetidas");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("una marca") << TipoHoja::Asistencia << 1 << 0 << "Se importó 1 marca.";
    QTest::newRow("ninguna") << TipoHoja::Asistencia << 0 << 2
                             << "Se importaron 0 marcas. Se omitieron 2 que ya estaban registradas.";
    QTest::newRow("una repetida") << TipoHoja::Ausencias << 3 << 1
                                  << "Se importaron 3 ausencias. Se omitió 1 que ya estaba registrada.";
    QTest::newRow("una ausencia") << TipoHoja::Ausencias << 1 << 0 << "Se importó 1 ausencia.";
}

void TestHojaCalculo::mensajeResultado() {
    QFETCH(TipoHoja, tipo);
    QFETCH(int, guardadas);
    QFETCH(int, repetidas);
    QFETCH(QString, mensaje);
    QCOMPARE(HojaCalculo::MensajeResultado({guardadas, repetidas, false}, tipo), mensaje);
}

QTEST_MAIN(TestHojaCalculo)
#include "tst_hojacalculo.moc"
