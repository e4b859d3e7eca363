/*
 * Runs prepared statements through the MariaDB client's C calls and turns the results into the
 * values Qt's driver would give. The two write functions borrow the statement handle inside a
 * driver-made QSqlQuery, while readAll makes and closes a statement of its own on the link that
 * handleOf finds. Values go in through Parameters, or through one array per parameter in
 * executeArray; rows come out through one Column per field, whose buffers the client refills at
 * each fetch. The binds hold raw pointers into these objects, so the objects must neither move nor
 * die between binding and the last use of the buffers. The writes decline with std::nullopt before
 * anything is executed, so the caller can run the same values again without writing twice; readAll
 * may decline after executing, which suits plain reads.
 */
#include "data/ClientStatement.h"

#include "data/DatabaseError.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>

#include <mysql.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A statement keeps its own error apart from the connection's, and it is gone once the statement
// is closed. The exception copies text and code while the handle is still open; in readAll the
// owner closes it only as the throw unwinds.
DatabaseError statementError(MYSQL_STMT* stmt)
{
    return DatabaseError(QString::fromUtf8(mysql_stmt_error(stmt)).trimmed(), int(mysql_stmt_errno(stmt)));
}

// The values of one execute bound as the driver binds them: numbers as
// numbers, texts as UTF-8, byte arrays as bytes, NULL as NULL. False when a
// value is a date or a time, which only the driver converts.
class Parameters {
public:
    // Fills one MYSQL_BIND per value, in placeholder order. After false the later binds are still
    // blank, so the object must be dropped and not executed with. After true it must stay alive
    // until the execute is over, because the client reads the values through the stored pointers.
    bool bind(const QVariantList& values)
    {
        const size_t n = size_t(values.size());
        // All four arrays get their full size before the loop takes any address in them. Growing
        // one inside the loop could move its elements and leave earlier binds pointing at freed
        // memory.
        binds_.assign(n, MYSQL_BIND{});
        numbers_.assign(n, Number{});
        texts_.assign(n, QByteArray());
        lengths_.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = values[qsizetype(i)];
            MYSQL_BIND& b = binds_[i];
            Number& number = numbers_[i];
            if (v.isNull()) {
                b.buffer_type = MYSQL_TYPE_NULL;
                continue;
            }
            switch (v.userType()) {
            case QMetaType::Int:
            case QMetaType::UInt:
                number.i = v.toInt();
                b.buffer_type = MYSQL_TYPE_LONG;
                b.buffer = &number.i;
                b.is_unsigned = v.userType() == QMetaType::UInt;
                break;
            // An unsigned value travels in the signed member with its bits unchanged, and
            // is_unsigned tells the server how to read them: 18446744073709551615 is stored as -1
            // and arrives as 18446744073709551615.
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                number.ll = v.toLongLong();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &number.ll;
                b.is_unsigned = v.userType() == QMetaType::ULongLong;
                break;
            case QMetaType::Bool:
                number.tiny = v.toBool() ? 1 : 0;
                b.buffer_type = MYSQL_TYPE_TINY;
                b.buffer = &number.tiny;
                break;
            case QMetaType::Double:
                number.d = v.toDouble();
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &number.d;
                break;
            // The bytes are kept in texts_, and the data() call below detaches them from the
            // variant, so the bind points at memory this object owns.
            case QMetaType::QByteArray:
                texts_[i] = v.toByteArray();
                b.buffer_type = MYSQL_TYPE_BLOB;
                break;
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime:
                return false;
            // Besides strings this takes the types without a case of their own: a short 5, for
            // instance, is sent as the text "5" and converted by the server.
            default:
                texts_[i] = v.toString().toUtf8();
                b.buffer_type = MYSQL_TYPE_STRING;
                break;
            }
            // The length is passed explicitly, so bytes after an embedded zero are sent too and an
            // empty text goes out with length 0.
            if (b.buffer_type == MYSQL_TYPE_BLOB || b.buffer_type == MYSQL_TYPE_STRING) {
                lengths_[i] = static_cast<unsigned long>(texts_[i].size());
                b.buffer = texts_[i].data();
                b.buffer_length = lengths_[i];
                b.length = &lengths_[i];
            }
        }
        return true;
    }

    // Null for a statement without placeholders. The client reads as many binds as the statement
    // has parameters, whatever the array holds, so callers compare the two counts before
    // executing.
    MYSQL_BIND* binds() { return binds_.empty() ? nullptr : binds_.data(); }

private:
    // One slot per parameter; buffer_type in the matching bind says which member was written.
    union Number {
        int i;
        long long ll;
        double d;
        signed char tiny;
    };
    // Entry i of each array belongs to parameter i. The binds point into the other three, so a
    // copy of this object would still point into the original.
    std::vector<MYSQL_BIND> binds_;
    std::vector<Number> numbers_;
    std::vector<QByteArray> texts_;
    std::vector<unsigned long> lengths_;
};

// The type Qt's driver gives a column of this kind.
QMetaType driverTypeOf(const MYSQL_FIELD& f)
{
    // The sign of an integer column is not part of its type code but a flag, so each integer size
    // splits in two here. integerOf relies on this choice to narrow the fetched 64-bit value.
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return QMetaType(isUnsigned ? QMetaType::UChar : QMetaType::Char);
    case MYSQL_TYPE_SHORT:
        return QMetaType(isUnsigned ? QMetaType::UShort : QMetaType::Short);
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR:
        return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_LONGLONG:
        return QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
    // DECIMAL becomes a double as well, so a value with more digits than a double holds is
    // rounded.
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    // Text and binary columns share these type codes; the binary flag decides between bytes and
    // decoded text.
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        return QMetaType((f.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString);
    default: // TIME (its range exceeds a day), ENUM, SET
        return QMetaType(QMetaType::QString);
    }
}

// Columns of these types can declare lengths up to gigabytes, so readAll starts them with a small
// buffer instead of allocating the declared length.
bool isBlob(enum_field_types t)
{
    return t == MYSQL_TYPE_TINY_BLOB || t == MYSQL_TYPE_BLOB || t == MYSQL_TYPE_MEDIUM_BLOB
           || t == MYSQL_TYPE_LONG_BLOB || t == MYSQL_TYPE_JSON;
}

// How one column comes out of the client's buffer.
enum class Read { Integer, Unsigned, Date, DateTime, Float, Real, Text, Bytes };

// The client's "no fixed number of decimals" of a column.
constexpr unsigned int anyDecimals = 31;

// The landing place of one result column. The bind points at members of this same object, so the
// vector holding the columns is sized once and not changed after binding. The read member tells
// which buffer the fetch fills and how to make a value of it.
struct Column {
    Read read = Read::Text;
    QMetaType type;
    MYSQL_BIND bind{};
    // the typed buffer, or the text buffer (its capacity is bind.buffer_length)
    union {
        long long integer;
        float single;
        MYSQL_TIME time;
    } value{};
    std::vector<char> text;
    // Set by the client at each fetch to the full length of the value, which may exceed the
    // buffer; that is how a cut text is noticed and its size known.
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
    // The last value made: columns repeat values from row to row, and a
    // date with time or a float costs more to make than to compare.
    QVariant last;
    // This and lastTime are the raw input from which last was made; they mean something only while
    // last is valid.
    float lastSingle = 0;
    MYSQL_TIME lastTime{};
};

// Compares the parts a QDateTime is built from, field by field, since the struct may also hold
// padding and members that play no role in the value.
bool sameTime(const MYSQL_TIME& a, const MYSQL_TIME& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute
           && a.second == b.second && a.second_part == b.second_part;
}

// A FLOAT as the driver reads it: the client writes it with six significant
// digits (its float precision) into text, and the driver reads that text
// as a double.
QVariant singleOf(float x)
{
    // Going through text drops the digits a float cannot vouch for. The float nearest 0.1 is about
    // 0.10000000149 when widened directly, but is written as "0.1" and read back as the double
    // 0.1. Large values lose digits the same way: 16777216 becomes "1.67772e+07" and so 16777200.
    // If either conversion fails the result is an empty variant.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 6);
    double y = 0;
    const auto parsed = std::from_chars(text, written.ptr, y, std::chars_format::general);
    if (written.ec != std::errc() || parsed.ec != std::errc())
        return QVariant();
    return QVariant(y);
}

// Narrows the 64-bit buffer to the column's type; the column's own range guarantees that the value
// fits. For an unsigned 64-bit column the cast restores the bits, so a buffer holding -1 gives
// 18446744073709551615.
QVariant integerOf(const Column& c)
{
    // the driver's variant types: signed and unsigned chars come as int and
    // uint, the other sizes as they are
    switch (c.type.id()) {
    case QMetaType::Char:
    case QMetaType::Int:
        return QVariant(int(c.value.integer));
    case QMetaType::Short:
        return QVariant::fromValue(short(c.value.integer));
    case QMetaType::UChar:
    case QMetaType::UInt:
        return QVariant(uint(c.value.integer));
    case QMetaType::UShort:
        return QVariant::fromValue(ushort(c.value.integer));
    case QMetaType::ULongLong:
        return QVariant(qulonglong(c.value.integer));
    default:
        return QVariant(qlonglong(c.value.integer));
    }
}

// A number as the driver reads the client's text of it (QString::toDouble:
// correctly rounded, as from_chars is); a text neither takes is no value.
QVariant realOf(const char* text, unsigned long length)
{
    // The text is bounded by its length and need not end in a zero. from_chars counts only when it
    // consumed everything, so trailing characters or a value out of its range go on to the slower
    // Qt conversion.
    double x = 0;
    const auto [end, error] = std::from_chars(text, text + length, x, std::chars_format::general);
    if (error == std::errc() && end == text + length)
        return QVariant(x);
    bool ok = false;
    x = QString::fromUtf8(text, qsizetype(length)).toDouble(&ok);
    return ok ? QVariant(x) : QVariant();
}

} // namespace

namespace ClientStatement {

// The driver hands out its connection pointer wrapped in a QVariant, so constData() is the address
// of that pointer and is dereferenced once. Without a driver the variant is empty, its type name
// is null and matches neither spelling, and the result is null, which readAll answers with
// std::nullopt. The driver keeps ownership: the handle must not be closed here nor kept beyond the
// link.
st_mysql* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // the driver declares the handle by its struct's name
    if (qstrcmp(handle.typeName(), "st_mysql*") != 0 && qstrcmp(handle.typeName(), "MYSQL*") != 0)
        return nullptr;
    return *static_cast<MYSQL* const*>(handle.constData());
}

// Works on the driver's own statement handle, which must already be prepared. Every std::nullopt
// is returned before the execute, so the caller may then run the values the driver's way. The
// binds refer to a local object and are dead on return; whoever runs this statement next must bind
// again.
std::optional<int> executeAgain(QSqlQuery& prepared, const QVariantList& values, qulonglong* insertId)
{
    const QVariant handle = prepared.result() ? prepared.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "st_mysql_stmt*") != 0 && qstrcmp(handle.typeName(), "MYSQL_STMT*") != 0)
        return std::nullopt;
    MYSQL_STMT* stmt = *static_cast<MYSQL_STMT* const*>(handle.constData());
    // Too few values would make the client read past the end of the bind array.
    if (!stmt || mysql_stmt_param_count(stmt) != static_cast<unsigned long>(values.size()))
        return std::nullopt;
    Parameters parameters;
    if (!parameters.bind(values))
        return std::nullopt;
    if (mysql_stmt_bind_param(stmt, parameters.binds()) != 0 || mysql_stmt_execute(stmt) != 0)
        throw statementError(stmt);
    // Zero when the statement generated no key; the caller turns that into an empty QVariant.
    if (insertId)
        *insertId = mysql_stmt_insert_id(stmt);
    return int(mysql_stmt_affected_rows(stmt));
}

// Checks all rows and lays each parameter's values out as a column array, then has the server run
// the statement for each row in a single execute. As in executeAgain, std::nullopt comes before
// anything is executed, so the caller can send the same rows one by one.
std::optional<long long> executeArray(QSqlQuery& prepared, const std::vector<QVariantList>& rows)
{
    const QVariant handle = prepared.result() ? prepared.result()->handle() : QVariant();
    if (rows.empty() || (qstrcmp(handle.typeName(), "st_mysql_stmt*") != 0
                         && qstrcmp(handle.typeName(), "MYSQL_STMT*") != 0))
        return std::nullopt;
    MYSQL_STMT* stmt = *static_cast<MYSQL_STMT* const*>(handle.constData());
    const size_t width = stmt ? size_t(mysql_stmt_param_count(stmt)) : 0;
    if (!stmt || width == 0)
        return std::nullopt;
    // The loops below index every row by parameter number without checking, so a row of another
    // width has to be turned away first.
    for (const QVariantList& row : rows) {
        if (size_t(row.size()) != width)
            return std::nullopt;
    }
    const size_t count = rows.size();
    // One array per parameter, as the driver would bind each value.
    enum class Kind { Null, Int, Long, Tiny, Real, Bytes, Text };
    // Sorts a value by the array it would go into. Null stands both for a real NULL and for a type
    // that arrays do not take; the loop below tells them apart with isNull().
    const auto kindOf = [](const QVariant& v) {
        if (v.isNull())
            return Kind::Null;
        switch (v.userType()) {
        case QMetaType::Int:
            return Kind::Int;
        case QMetaType::LongLong:
            return Kind::Long;
        case QMetaType::Bool:
            return Kind::Tiny;
        case QMetaType::Double:
            return Kind::Real;
        case QMetaType::QByteArray:
            return Kind::Bytes;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            return Kind::Null; // never arrays: the caller binds them one by one
        default:
            return Kind::Text;
        }
    };
    // Only the vectors for the column's kind are filled. For texts and bytes, pointers refers into
    // texts, so neither may change between here and the execute.
    struct Column {
        Kind kind = Kind::Null;
        std::vector<int> ints;
        std::vector<long long> longs;
        std::vector<signed char> tinies;
        std::vector<double> reals;
        std::vector<QByteArray> texts;
        std::vector<const char*> pointers;
        std::vector<unsigned long> lengths;
        std::vector<char> indicators;
    };
    std::vector<Column> columns(width);
    std::vector<MYSQL_BIND> binds(width, MYSQL_BIND{});
    for (size_t c = 0; c < width; ++c) {
        Column& col = columns[c];
        for (const QVariantList& row : rows) {
            const QVariant& v = row[qsizetype(c)];
            const Kind k = kindOf(v);
            // An unsigned number or a date is not NULL yet has kind Null: one such value sends the
            // whole batch back to the caller.
            if (k == Kind::Null && !v.isNull())
                return std::nullopt;
            // NULLs fit any kind, so 5, NULL, 7 makes an Int column, while 5 followed by "x" is
            // declined because one array has one type.
            if (k != Kind::Null && col.kind != Kind::Null && k != col.kind)
                return std::nullopt;
            if (k != Kind::Null)
                col.kind = k;
        }
        // One marker per row tells the server which entries are NULL. The value arrays still need
        // an entry in those rows to keep positions aligned; its content does not count.
        col.indicators.resize(count);
        for (size_t r = 0; r < count; ++r)
            col.indicators[r] = rows[r][qsizetype(c)].isNull() ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
        MYSQL_BIND& b = binds[c];
        b.u.indicator = col.indicators.data();
        switch (col.kind) {
        // Numbers lie packed one after another, and the client steps by the size of buffer_type.
        // MYSQL_TYPE_LONG means four bytes, hence int here and long long for MYSQL_TYPE_LONGLONG.
        case Kind::Int:
            col.ints.resize(count);
            for (size_t r = 0; r < count; ++r)
                col.ints[r] = rows[r][qsizetype(c)].toInt();
            b.buffer_type = MYSQL_TYPE_LONG;
            b.buffer = col.ints.data();
            break;
        case Kind::Long:
            col.longs.resize(count);
            for (size_t r = 0; r < count; ++r)
                col.longs[r] = rows[r][qsizetype(c)].toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = col.longs.data();
            break;
        case Kind::Tiny:
            col.tinies.resize(count);
            for (size_t r = 0; r < count; ++r)
                col.tinies[r] = rows[r][qsizetype(c)].toBool() ? 1 : 0;
            b.buffer_type = MYSQL_TYPE_TINY;
            b.buffer = col.tinies.data();
            break;
        case Kind::Real:
            col.reals.resize(count);
            for (size_t r = 0; r < count; ++r)
                col.reals[r] = rows[r][qsizetype(c)].toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = col.reals.data();
            break;
        // A column without a single value still needs a type, so it is sent as empty texts that
        // the markers turn into NULL.
        case Kind::Null: // every value NULL
        case Kind::Bytes:
        case Kind::Text:
            col.texts.resize(count);
            col.pointers.resize(count);
            col.lengths.resize(count);
            // Unlike numbers, texts are passed as an array of pointers with an array of lengths.
            // "ab", "" and NULL give lengths 2, 0 and 0; only the marker separates the last two.
            // Each pointer is taken after its text is assigned, as assigning later would leave it
            // stale.
            for (size_t r = 0; r < count; ++r) {
                const QVariant& v = rows[r][qsizetype(c)];
                if (!v.isNull())
                    col.texts[r] = col.kind == Kind::Bytes ? v.toByteArray() : v.toString().toUtf8();
                col.pointers[r] = col.texts[r].constData();
                col.lengths[r] = static_cast<unsigned long>(col.texts[r].size());
            }
            b.buffer_type = col.kind == Kind::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = col.pointers.data();
            b.length = col.lengths.data();
            break;
        }
    }
    unsigned int size = static_cast<unsigned int>(count);
    // the statement runs one row at a time again afterwards, whatever happens
    struct Single {
        MYSQL_STMT* stmt;
        ~Single()
        {
            // Zero switches array binding off. If the size stayed set, the next single-row execute
            // of this kept statement would take its one value for an array and read beyond it. The
            // guard exists before the size is set, so it also covers the early return and the
            // throw.
            unsigned int one = 0;
            mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &one);
        }
    } single{stmt};
    // Nothing has been executed yet, so a client that refuses the array size merely sends the
    // caller back to single rows.
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &size) != 0)
        return std::nullopt;
    if (mysql_stmt_bind_param(stmt, binds.data()) != 0 || mysql_stmt_execute(stmt) != 0)
        throw statementError(stmt);
    // The count is read, and an error above is copied, before the guard's destructor touches the
    // statement again.
    return static_cast<long long>(mysql_stmt_affected_rows(stmt));
}

// Dates among the values are turned away before the server is asked anything. Later checks can
// still return std::nullopt after the execute, and the caller then runs the statement a second
// time through the driver, so it must be a read without side effects.
std::optional<QueryRows> readAll(st_mysql* mysql, const QString& statement, const QVariantList& values)
{
    Parameters parameters;
    if (!mysql || !parameters.bind(values))
        return std::nullopt;
    // Closes the statement on each return and throw. It is declared before the result metadata, so
    // it is destroyed after them.
    const std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> owned(mysql_stmt_init(mysql), &mysql_stmt_close);
    MYSQL_STMT* stmt = owned.get();
    // With no statement there is no statement error to ask for, so the text comes from the
    // connection.
    if (!stmt)
        throw DatabaseError(QString::fromUtf8(mysql_error(mysql)).trimmed(), int(mysql_errno(mysql)));
    const QByteArray text = statement.toUtf8();
    if (mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throw statementError(stmt);
    if (mysql_stmt_param_count(stmt) != static_cast<unsigned long>(values.size()))
        return std::nullopt;
    // The driver takes its value types from the columns as prepared, its
    // column descriptions from them as executed: they differ only where a
    // parameter decides a column's type, and such a read goes the driver's way.
    struct Prepared {
        enum_field_types type;
        unsigned int flags;
        unsigned long length;
    };
    // The metadata are freed at the end of the block below, so the three properties to compare are
    // copied out. The list stays empty for a statement that returns no columns.
    std::vector<Prepared> prepared;
    {
        const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt),
                                                                             &mysql_free_result);
        const unsigned int n = meta ? mysql_num_fields(meta.get()) : 0;
        const MYSQL_FIELD* f = meta ? mysql_fetch_fields(meta.get()) : nullptr;
        for (unsigned int i = 0; i < n; ++i) {
            if (f[i].type == MYSQL_TYPE_BIT || f[i].type == MYSQL_TYPE_GEOMETRY)
                return std::nullopt; // kinds the program never reads
            prepared.push_back({f[i].type, f[i].flags, f[i].length});
        }
    }
    if (mysql_stmt_bind_param(stmt, parameters.binds()) != 0 || mysql_stmt_execute(stmt) != 0)
        throw statementError(stmt);
    const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt),
                                                                         &mysql_free_result);
    QueryRows rows;
    const unsigned int count = meta ? mysql_num_fields(meta.get()) : 0;
    const MYSQL_FIELD* fields = meta ? mysql_fetch_fields(meta.get()) : nullptr;
    // the rows not read are dropped with the statement
    const auto driversWay = [stmt] {
        // The rows are not stored on the client, so unread ones still occupy the link; the reset
        // clears them away before the driver runs its own statement there.
        mysql_stmt_reset(stmt);
        return std::nullopt;
    };
    if (count != prepared.size())
        return driversWay();
    // Sized once, before any bind takes the address of a member.
    std::vector<Column> columns(count);
    for (unsigned int i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        if (f.type != prepared[i].type || f.flags != prepared[i].flags || f.length != prepared[i].length)
            return driversWay();
        Column& c = columns[i];
        c.type = driverTypeOf(f);
        QSqlField field(QString::fromUtf8(f.name), c.type, QString::fromUtf8(f.table));
        field.setRequired(IS_NOT_NULL(f.flags));
        field.setLength(f.length);
        field.setPrecision(f.decimals);
        field.setAutoValue(f.flags & AUTO_INCREMENT_FLAG);
        rows.record.append(field);

        MYSQL_BIND& b = c.bind;
        // The client writes these three at every fetch, so they describe the current row only.
        b.is_null = &c.isNull;
        b.length = &c.length;
        b.error = &c.truncated;
        switch (c.type.id()) {
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Every integer size is fetched into the same 64-bit buffer, and integerOf narrows it
            // later. The sign flag must match the column's, or large unsigned values would be
            // taken as out of range.
            c.read = (f.flags & UNSIGNED_FLAG) ? Read::Unsigned : Read::Integer;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = (f.flags & UNSIGNED_FLAG) ? 1 : 0;
            b.buffer = &c.value.integer;
            b.buffer_length = sizeof c.value.integer;
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            c.read = c.type.id() == QMetaType::QDate ? Read::Date : Read::DateTime;
            // Asking for the column's own type makes the client fill the MYSQL_TIME directly,
            // without a detour through text.
            b.buffer_type = f.type;
            b.buffer = &c.value.time;
            b.buffer_length = sizeof c.value.time;
            break;
        case QMetaType::Double:
            // Only a FLOAT without fixed decimals can be rebuilt from its six digits. A FLOAT(7,2)
            // reports 2 decimals and goes on to the text buffer, where the client applies them.
            if (f.type == MYSQL_TYPE_FLOAT && f.decimals >= anyDecimals && !(f.flags & ZEROFILL_FLAG)) {
                c.read = Read::Float;
                b.buffer_type = MYSQL_TYPE_FLOAT;
                b.buffer = &c.value.single;
                b.buffer_length = sizeof c.value.single;
                break;
            }
            [[fallthrough]];
        default:
            // The client writes numbers into text as wide as the buffer
            // allows: the driver's width (the column's length and one) gives
            // the driver's digits. Long texts grow their buffer when cut.
            c.read = c.type.id() == QMetaType::Double       ? Read::Real
                     : c.type.id() == QMetaType::QByteArray ? Read::Bytes
                                                            : Read::Text;
            // A VARCHAR(10) in utf8mb4 has a length of 40 bytes and gets 41. A blob or long text
            // starts at 256 bytes; this buffer keeps its size, and a longer value is fetched into
            // a separate one below.
            c.text.resize(isBlob(f.type) ? 256 : size_t(f.length) + 1);
            b.buffer_type = isBlob(f.type) ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = c.text.data();
            b.buffer_length = static_cast<unsigned long>(c.text.size());
            break;
        }
    }
    if (count == 0)
        return rows;
    std::vector<MYSQL_BIND> binds(count);
    // The client gets copies of the binds, but their pointers still lead into columns, so that is
    // where fetched values land. The originals stay at hand for the buffer type and size needed to
    // fetch a cut text again.
    for (unsigned int i = 0; i < count; ++i)
        binds[i] = columns[i].bind;
    if (mysql_stmt_bind_result(stmt, binds.data()) != 0)
        throw statementError(stmt);
    for (;;) {
        // Each call overwrites the buffers with the next row. Apart from the end and the error
        // value 1, a status such as MYSQL_DATA_TRUNCATED is let through, because cut values are
        // completed below. An error midway throws and the rows gathered so far are lost.
        const int status = mysql_stmt_fetch(stmt);
        if (status == MYSQL_NO_DATA)
            break;
        if (status == 1)
            throw statementError(stmt);
        QVector<QVariant> row(static_cast<qsizetype>(count));
        QVariant* out = row.data();
        for (unsigned int i = 0; i < count; ++i) {
            Column& c = columns[i];
            // A NULL leaves the entry an invalid QVariant, as readAllOnce does on the driver's
            // path. The test comes first because the buffer may still hold an earlier row's value.
            if (c.isNull)
                continue;
            switch (c.read) {
            case Read::Integer:
            case Read::Unsigned:
                out[i] = integerOf(c);
                break;
            case Read::Date:
                // A date of zeros gives an invalid QDate inside a valid variant, which is distinct
                // from the empty entry of a NULL.
                out[i] = QDate(int(c.value.time.year), int(c.value.time.month), int(c.value.time.day));
                break;
            case Read::DateTime:
                // isValid() asks whether the variant holds anything, not whether the date is a
                // real one, so an impossible date is remembered as well. Microseconds are cut to
                // milliseconds: 123456 becomes 123.
                if (!c.last.isValid() || !sameTime(c.value.time, c.lastTime)) {
                    c.last = QDateTime(QDate(int(c.value.time.year), int(c.value.time.month), int(c.value.time.day)),
                                       QTime(int(c.value.time.hour), int(c.value.time.minute), int(c.value.time.second),
                                             int(c.value.time.second_part / 1000)));
                    c.lastTime = c.value.time;
                }
                out[i] = c.last;
                break;
            case Read::Float:
                // Comparing bits instead of values keeps 0.0 and -0.0 apart and lets a repeated
                // NaN match itself.
                if (!c.last.isValid() || std::memcmp(&c.value.single, &c.lastSingle, sizeof(float)) != 0) {
                    c.last = singleOf(c.value.single);
                    c.lastSingle = c.value.single;
                }
                out[i] = c.last;
                break;
            case Read::Real:
            case Read::Text:
            case Read::Bytes: {
                const char* data = c.text.data();
                std::vector<char> whole;
                // For a text of 1000 bytes in a 256-byte buffer the client reports the cut and a
                // length of 1000. Both conditions are needed: without the second, a cut flag
                // raised for another reason would start a pointless second fetch.
                if (c.truncated && c.length > c.bind.buffer_length) {
                    // a long text: read it whole into a buffer of its size
                    whole.resize(c.length);
                    MYSQL_BIND b{};
                    b.buffer_type = c.bind.buffer_type;
                    b.buffer = whole.data();
                    b.buffer_length = c.length;
                    // Reads column i of the current row again from offset 0, so it has to happen
                    // before the next fetch moves on. The value made below copies the bytes, as
                    // the temporary buffer ends with this case.
                    if (mysql_stmt_fetch_column(stmt, &b, i, 0) != 0)
                        throw statementError(stmt);
                    data = whole.data();
                }
                if (c.read == Read::Real)
                    out[i] = realOf(data, c.length);
                else if (c.read == Read::Bytes)
                    out[i] = QByteArray(data, qsizetype(c.length));
                else
                    out[i] = QString::fromUtf8(data, qsizetype(c.length));
                break;
            }
            }
        }
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ClientStatement
