// CPyRef: one owned reference to an interpreter object, given back when its
// owner goes. Python itself stays out of this header, as out of the engine's.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interpreter's object type, declared the way Python.h declares it.
struct _object;
typedef struct _object PyObject;

// Every owner must go while the interpreter runs and this thread holds its
// lock: before the interpreter is finalised, or before it is left running for
// a script's stray thread.
class CPyRef
{
public:
    CPyRef() = default;
    // Takes over a new reference, as the interpreter's calls return them
    // (null when the call failed).
    static CPyRef Steal(PyObject* object) { return CPyRef(object); }
    // Takes a reference of its own to an object it was lent.
    static CPyRef Borrow(PyObject* object);

    CPyRef(CPyRef&& other) noexcept : m_object(other.Release()) {}
    CPyRef& operator=(CPyRef&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    CPyRef(const CPyRef&) = delete;
    CPyRef& operator=(const CPyRef&) = delete;
    ~CPyRef() { Reset(); }

    PyObject* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Hands the reference on, to a call that takes it over.
    PyObject* Release()
    {
        PyObject* object = m_object;
        m_object = nullptr;
        return object;
    }
    // Gives the reference back and takes over `object` (a new reference).
    void Reset(PyObject* object = nullptr);

private:
    explicit CPyRef(PyObject* object) : m_object(object) {}

    PyObject* m_object = nullptr;
};
