// Start-up opens every table object, so opening one must not depend on how many rows its table
// has: a table object over a million attendance marks shows its first 50 rows about as fast as
// one over a thousand. Scrolling to the last row is the price of reading all of them.
//
// The databases are embedded, in a temporary folder under /tmp, filled once per run by an
// EXECUTE BLOCK loop on the server (not measured).

#include "platform/data/table.h"
#include "platform/data/tablemodel.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct Database {
    QTemporaryDir dir{QStringLiteral("/tmp/bench_tableobject-XXXXXX")};
    db::Connection connection;
    std::unique_ptr<db::Transaction> read;
    std::unique_ptr<db::Transaction> write;
    std::map<long, QString> tables;

    Database() {
        db::ConnectOptions options;
        options.location = dir.filePath(QStringLiteral("asistencia.fdb"));
        connection.create(options, 8192, false);
        read = std::make_unique<db::Transaction>(
            connection, db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
        write = std::make_unique<db::Transaction>(connection);
        connection.executeScript(QStringLiteral("create table numbers (i integer not null);"));
        db::Transaction fill(connection);
        db::Statement numbers(fill,
                              QStringLiteral("insert into numbers with recursive n (i) as (select 0 from "
                                             "rdb$database union all select i + 1 from n where i < 999) "
                                             "select i from n"));
        numbers.execute();
        fill.commit();
    }

    ~Database() {
        read.reset();
        write.reset();
        connection.drop();
    }

    // The attendance table's shape: key, employee, date, time, mark kind and state, a few texts.
    QString table(long rows) {
        auto it = tables.find(rows);
        if (it != tables.end())
            return it->second;
        const QString name = QStringLiteral("ASISTENCIA_%1").arg(rows);
        connection.executeScript(
            QStringLiteral(
                "create table %1 (ID_ASISTENCIA integer not null primary key, ID_PERSONAL integer not null, "
                "FECHA date not null, HORA_MARCA time not null, TIPO_MARCA integer not null, "
                "ESTADO_MARCACION smallint not null, COMENTARIO varchar(40), ORIGEN varchar(20), "
                "COD_RELOJ varchar(10));")
                .arg(name));
        QElapsedTimer timer;
        timer.start();
        // Set-based on the server: a thousand numbers, crossed with themselves for larger tables.
        db::Transaction fill(connection);
        const long thousands = std::max(1L, rows / 1000);
        db::Statement insert(
            fill, QStringLiteral(
                      "insert into %1 select n + 1, mod(n, 500) + 1, dateadd(-mod(n / 500, 3650) day to "
                      "date '2024-12-31'), dateadd(mod(n, 86400) second to time '00:00:00'), mod(n, 2) + 1, "
                      "mod(n, 4), 'Marca ' || n, 'Reloj principal', 'R' || mod(n, 7) "
                      "from (select a.i * 1000 + b.i as n from numbers a cross join numbers b "
                      "where a.i < %2 and a.i * 1000 + b.i < %3)")
                      .arg(name)
                      .arg(thousands)
                      .arg(rows));
        insert.execute();
        fill.commit();
        std::fprintf(stderr, "%s: %ld filas cargadas en %.1f s\n", qPrintable(name), rows,
                     timer.elapsed() / 1000.0);
        tables.emplace(rows, name);
        return name;
    }
};

// Made by main and dropped before it returns, while the client library is still whole.
std::unique_ptr<Database> theDatabase;

Database& database() {
    if (!theDatabase) {
        theDatabase = std::make_unique<Database>();
        // Both tables exist before anything is measured, so neither measurement follows a fill.
        theDatabase->table(1000);
        theDatabase->table(1000000);
    }
    return *theDatabase;
}

// Opens the table object and shows the first 50 rows the way a grid asks for them.
void BM_OpenAndShowFirst50(benchmark::State& state) {
    Database& db = database();
    const QString name = db.table(state.range(0));
    for (auto _ : state) {
        data::Table table(db.connection, *db.read, db.write.get(), name, {QStringLiteral("ID_ASISTENCIA")});
        table.open();
        data::TableModel model(&table);
        while (model.rowCount() < 50 && model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        for (int row = 0; row < 50; ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
}
BENCHMARK(BM_OpenAndShowFirst50)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ScrollToLastRow(benchmark::State& state) {
    Database& db = database();
    const QString name = db.table(state.range(0));
    for (auto _ : state) {
        data::Table table(db.connection, *db.read, db.write.get(), name, {QStringLiteral("ID_ASISTENCIA")});
        table.open();
        table.last();
        benchmark::DoNotOptimize(table.displayText(QStringLiteral("FECHA")));
        if (table.currentRow() != state.range(0) - 1)
            state.SkipWithError("the last row is not where it should be");
    }
}
BENCHMARK(BM_ScrollToLastRow)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the opening times side by side with their ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                run.run_name.function_name == "BM_OpenAndShowFirst50")
                opening_[run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto small = opening_.find("1000");
        const auto big = opening_.find("1000000");
        if (small != opening_.end() && big != opening_.end())
            std::printf("Abrir y mostrar 50 filas (mediana): %.0f us con 1.000 filas, %.0f us con 1.000.000 "
                        "filas, razón %.2f\n",
                        small->second, big->second, big->second / small->second);
    }

private:
    std::map<std::string, double> opening_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    theDatabase.reset();
    benchmark::Shutdown();
    return 0;
}
