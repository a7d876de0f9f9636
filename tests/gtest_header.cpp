// The source the precompiled GoogleTest header is made for; it defines nothing.
