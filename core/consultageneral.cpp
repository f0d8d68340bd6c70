/*
 * Keeps one prepared db::Statement per query text and replays the collected named values into it
 * before each run. setSql stores the text and forgets the values, bind collects them, and
 * statement() builds the statement on first use and rebinds every value. The eof_ flag says
 * whether a current row exists: open reads the first row at once, so eof() is correct right away.
 */
#include "core/consultageneral.h"

ConsultaGeneral::ConsultaGeneral(db::Transaction& transaccion) : transaccion_(transaccion) {}

ConsultaGeneral::~ConsultaGeneral() = default;

void ConsultaGeneral::close() {
    if (statement_)
        statement_->close();
    eof_ = true;
}

void ConsultaGeneral::setSql(const QString& sql) {
    close();
    valores_.clear();
    // Only a different text drops the prepared statement; setting the same text again keeps it for
    // reuse.
    if (sql != sql_)
        statement_.reset();
    sql_ = sql;
}

void ConsultaGeneral::bind(const QString& nombre, const QVariant& valor) {
    // Names match without regard to case, so binding "Fecha" and then "FECHA" replaces the first
    // value rather than adding a second.
    for (auto& [n, v] : valores_) {
        if (n.compare(nombre, Qt::CaseInsensitive) == 0) {
            v = valor;
            return;
        }
    }
    valores_.emplace_back(nombre, valor);
}

db::Statement& ConsultaGeneral::statement() {
    if (sql_.trimmed().isEmpty())
        throw db::Error(QStringLiteral("La consulta no tiene ninguna sentencia."));
    if (!statement_)
        statement_ = std::make_unique<db::Statement>(transaccion_, sql_);
    // The cursor and old bindings are cleared before rebinding, so a reused statement carries
    // nothing from its previous run.
    statement_->close();
    statement_->clearBindings();
    for (const auto& [nombre, valor] : valores_)
        statement_->bind(nombre, valor);
    return *statement_;
}

void ConsultaGeneral::open() {
    close();
    db::Statement& s = statement();
    s.open();
    // A SELECT with no rows leaves eof() true as soon as it opens.
    eof_ = !s.next();
}

bool ConsultaGeneral::isOpen() const {
    return statement_ && statement_->isOpen();
}

void ConsultaGeneral::next() {
    if (eof_ || !statement_)
        return;
    eof_ = !statement_->next();
}

QVariant ConsultaGeneral::value(const QString& columna) const {
    if (eof_ || !statement_)
        return QVariant();
    const int i = statement_->columnIndex(columna);
    // Past the end a null comes back before this lookup, but a column name the query lacks throws,
    // so a misspelt field is not mistaken for an empty value.
    if (i < 0)
        throw db::Error(QStringLiteral("La consulta no trae el campo %1.").arg(columna));
    return statement_->value(i);
}

QVariant ConsultaGeneral::value(int columna) const {
    if (eof_ || !statement_ || columna < 0 || columna >= statement_->columnCount())
        return QVariant();
    return statement_->value(columna);
}

int ConsultaGeneral::columnCount() {
    return statement_ ? statement_->columnCount() : 0;
}

void ConsultaGeneral::execute() {
    close();
    statement().execute();
    if (afterExecute_)
        afterExecute_();
}

qint64 ConsultaGeneral::affectedRows() const {
    return statement_ ? statement_->affectedRows() : 0;
}
