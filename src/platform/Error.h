#pragma once
// The error types the program raises. Every error carries the short type name that the error log
// and the console show (the log entry is "TypeName: message"), and an optional cause.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, std::exception_ptr cause = nullptr)
        : std::runtime_error(message), Cause(std::move(cause)) {}
    // The short name of the error's type, as written to the error log.
    virtual const char* TypeName() const noexcept { return "Error"; }
    // The error this one replaced, if any.
    std::exception_ptr Cause;
};

#define VENDARO_ERROR_TYPE(Name)                                                          \
    class Name : public Error {                                                           \
    public:                                                                               \
        using Error::Error;                                                               \
        const char* TypeName() const noexcept override { return #Name; }                  \
    };

// A number that does not fit its type (whole numbers beyond 32 bits, amounts beyond 96 bits).
VENDARO_ERROR_TYPE(OverflowException)
// A file or folder operation failed.
VENDARO_ERROR_TYPE(IOException)
// A file that does not hold what its kind promises (damaged workbook, archive, bad XML ...).
VENDARO_ERROR_TYPE(InvalidDataException)
// An operation that cannot run in the current state (a missing input the run needs, ...).
VENDARO_ERROR_TYPE(InvalidOperationException)
// Division of an amount by zero.
VENDARO_ERROR_TYPE(DivideByZeroException)
// An argument outside what an operation accepts (a text longer than a cell can hold, ...).
VENDARO_ERROR_TYPE(ArgumentException)

#undef VENDARO_ERROR_TYPE
