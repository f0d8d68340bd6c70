/*
 * Checks the report-variable helpers. These cover whole-word search in formula text and a
 * fixed-length list of name and value pairs, looked up by name. They also cover the global current
 * list, which is replaced as a whole, and a string array that grows and keeps duplicates. The
 * fixed list and the global are driven through AsignarVariable, TraerValor and Cantidad. The
 * string array is driven through Agregar, Traer and Existe.
 */
#include "core/listavariables.h"

#include <QTest>

#include <stdexcept>

class TstListaVariables : public QObject {
    Q_OBJECT

private slots:
    void contienePalabra_data();
    void contienePalabra();
    void traerValorBuscaPorNombreExactoSinBlancos_data();
    void traerValorBuscaPorNombreExactoSinBlancos();
    void listaDeVariablesTieneLargoFijo();
    void listaVariablesActualSeReemplaza();
    void arrayString();
};

void TstListaVariables::contienePalabra_data() {
    QTest::addColumn<QString>("palabra");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("contiene");

    QTest::newRow("the whole text") << "CAN"
                                    << "CAN" << true;
    QTest::newRow("a longer word is another word") << "CAN"
                                                   << "CANTIDAD" << false;
    QTest::newRow("after an operator") << "IMP"
                                       << "BASICO+IMP" << true;
    QTest::newRow("a full stop joins words") << "IMP"
                                             << "x.IMP" << false;
    QTest::newRow("caret joins words") << "BASICO"
                                       << "BASICO^2" << false;
    // A tab is not one of the separators, so "\tIMP" counts as part of a longer word.
    QTest::newRow("tab joins words") << "IMP"
                                     << "1+\tIMP" << false;
    QTest::newRow("between parentheses") << "CAN"
                                         << "(CAN)" << true;
    QTest::newRow("letter case counts") << "IMP"
                                        << "imp*2" << false;
    QTest::newRow("inside a larger word") << "IMP"
                                          << "IMPUESTO_SALARIO" << false;
    // The first "CAN" sits inside "CANT", so a match needs the search to go on to the later copy
    // after '+'.
    QTest::newRow("second of repeated words") << "CAN"
                                              << "CANT+CAN" << true;
    // Any empty side gives false, and so does text made only of separators.
    QTest::newRow("empty word") << ""
                                << "IMP" << false;
    QTest::newRow("empty text") << "IMP"
                                << "" << false;
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("only separators") << "IMP"
                                     << "(+)" << false;
    // One row is added for each separator, with the separator on both sides of IMP; for example,
    // for '+' the text is "1+IMP+".
    for (const QChar separador : QStringLiteral(" ()*+,-/<=>")) {
        QTest::addRow("between '%c'", separador.toLatin1())
            << "IMP" << QString("1%1IMP%1").arg(separador) << true;
    }
}

void TstListaVariables::contienePalabra() {
    QFETCH(QString, palabra);
    QFETCH(QString, texto);
    QFETCH(bool, contiene);
    QCOMPARE(ContienePalabra(palabra, texto), contiene);
}

void TstListaVariables::traerValorBuscaPorNombreExactoSinBlancos_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valor");

    QTest::newRow("exact") << "FECHA_DESDE"
                           << "01/03/2024";
    QTest::newRow("padded with blanks") << "  FECHA_HASTA "
                                        << "31/03/2024";
    // Blanks around the requested name are dropped, but letter case must still match.
    QTest::newRow("other letter case") << "fecha_desde"
                                       << "";
    QTest::newRow("unknown") << "GRAN_TOTAL"
                             << "";
    // Entries are searched from index 0, so index 3 wins over index 4.
    QTest::newRow("first of two entries with the same name") << "REPETIDA"
                                                             << "primera";
    // Unassigned entries have an empty name and an empty value.
    QTest::newRow("empty name") << ""
                                << "";
}

void TstListaVariables::traerValorBuscaPorNombreExactoSinBlancos() {
    QFETCH(QString, nombre);
    QFETCH(QString, valor);
    // Indices 2 and 5 are left unassigned.
    TListaVariablesReportes lista(6);
    lista.AsignarVariable({"FECHA_DESDE", "01/03/2024"}, 0);
    lista.AsignarVariable({"FECHA_HASTA", "31/03/2024"}, 1);
    lista.AsignarVariable({"REPETIDA", "primera"}, 3);
    lista.AsignarVariable({"REPETIDA", "segunda"}, 4);
    QCOMPARE(lista.TraerValor(nombre), valor);
}

void TstListaVariables::listaDeVariablesTieneLargoFijo() {
    TListaVariablesReportes lista(2);
    QCOMPARE(lista.Cantidad(), 2);
    lista.AsignarVariable({"A", "1"}, 1);
    // Assigning to an index replaces what was there.
    lista.AsignarVariable({"A", "2"}, 1); // replaces, does not grow
    QCOMPARE(lista.Cantidad(), 2);
    QCOMPARE(lista.TraerValor("A"), QString("2"));
    // Valid indices run from 0 to Cantidad() − 1; here 2 and −1 both throw std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lista.AsignarVariable({"B", "3"}, 2));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lista.AsignarVariable({"B", "3"}, -1));
    // A refused assignment leaves no entry behind.
    QCOMPARE(lista.TraerValor("B"), QString());
}

void TstListaVariables::listaVariablesActualSeReemplaza() {
    // ListaVariables is shared by everything that uses the header.
    ListaVariables = std::make_unique<TListaVariablesReportes>(2);
    ListaVariables->AsignarVariable({"fechaDesde", "01/01/2024"}, 0);
    ListaVariables = std::make_unique<TListaVariablesReportes>(12);
    // A new list starts empty, so values from the one it replaced are gone.
    QCOMPARE(ListaVariables->TraerValor("fechaDesde"), QString());
    QCOMPARE(ListaVariables->Cantidad(), 12);
    // The global is cleared so that no later test inherits this list.
    ListaVariables.reset();
}

void TstListaVariables::arrayString() {
    TArrayString lista;
    QCOMPARE(lista.Cantidad(), 0);
    // An empty array reports no entry, even for an empty name.
    QVERIFY(!lista.Existe(""));
    lista.Agregar("BASICO");
    lista.Agregar("10#");
    // Adding a name twice keeps both copies, so the count reaches 3.
    lista.Agregar("BASICO");
    QCOMPARE(lista.Cantidad(), 3);
    // Positions are zero-based, in the order the entries were added.
    QCOMPARE(lista.Traer(1), QString("10#"));
    QVERIFY(lista.Existe("BASICO"));
    // Existe matches exactly, with no case folding and no trimming of blanks.
    QVERIFY(!lista.Existe("basico"));
    QVERIFY(!lista.Existe("BASICO "));
    // Position 3 equals the count, one past the last entry, so it throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lista.Traer(3));
}

QTEST_GUILESS_MAIN(TstListaVariables)
#include "tst_listavariables.moc"
