#pragma once

#include <QString>

#include <optional>

enum class FieldType { Integer, LargeInt, Single, Double, String, DateTime, Date, Time, Boolean, Bytes };

// One column of a cached dataset. Calculated fields are computed in memory
// for each row and never written; hidden fields are carried but neither
// shown nor written.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    bool required = false;
    bool readOnly = false;
    bool hidden = false;
    bool calculated = false;
    // The name users know the field by, for messages ("Liczba studentów").
    QString caption = {};
    // A required text field normally refuses an empty or all-blank text;
    // this lets one that legitimately holds an empty text pass.
    bool allowsEmptyText = false;
    // The range of numbers the column holds, when the schema limits it;
    // `size` is then a text column's length in characters.
    std::optional<double> minimum = {};
    std::optional<double> maximum = {};

    QString displayName() const { return caption.isEmpty() ? name : caption; }

    bool isNumeric() const
    {
        return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Single
               || type == FieldType::Double;
    }
};
