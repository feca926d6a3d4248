#pragma once

// How the owning containers (CList, CVector, CMap) destroy an element they own.
// The default is a plain delete, which frees a plain record, runs a class's virtual destructor,
// and runs the destructor of a record that owns heap memory of its own (PARTY_DATA, USER_QUQUE).
// A type that must be destroyed another way (the effect model frees its arrays through its own
// destroy routine first) specialises ContainerDelete for itself next to its declaration.
template <typename T> struct ContainerDelete
{
    static void Destroy(T* element) { delete element; }
};
