// CPyRef's calls into the interpreter.
// SPDX-License-Identifier: GPL-3.0-or-later
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/py_ref.h"

CPyRef CPyRef::Borrow(PyObject* object)
{
    Py_XINCREF(object);
    return CPyRef(object);
}

void CPyRef::Reset(PyObject* object)
{
    PyObject* old = m_object;
    m_object = object;
    Py_XDECREF(old);
}
