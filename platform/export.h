#pragma once
// The export macro of each deliverable. A library exports exactly the C
// functions of its export table (deliverables/exports/<library>.txt): its own
// units mark them with the library's macro, which makes them visible only in a
// unit that library owns (the build defines KDTQ_IN_<library> for it), and the
// link keeps nothing else. A common unit compiled into several libraries is
// thus exported by its owner alone.
#define KDTQ_VISIBLE __attribute__((visibility("default")))

#ifdef KDTQ_IN_NOLTFILE
#define NOLTFILE_EXPORT KDTQ_VISIBLE
#else
#define NOLTFILE_EXPORT
#endif
#ifdef KDTQ_IN_QvDCL
#define QVDCL_EXPORT KDTQ_VISIBLE
#else
#define QVDCL_EXPORT
#endif
#ifdef KDTQ_IN_QVDLL
#define QVDLL_EXPORT KDTQ_VISIBLE
#else
#define QVDLL_EXPORT
#endif
#ifdef KDTQ_IN_Dialog
#define DIALOG_EXPORT KDTQ_VISIBLE
#else
#define DIALOG_EXPORT
#endif
#ifdef KDTQ_IN_QvPrint
#define QVPRINT_EXPORT KDTQ_VISIBLE
#else
#define QVPRINT_EXPORT
#endif
#ifdef KDTQ_IN_ConvertToTq
#define CONVERTTOTQ_EXPORT KDTQ_VISIBLE
#else
#define CONVERTTOTQ_EXPORT
#endif

#ifdef __cplusplus
#define KDTQ_EXTERN_C_BEGIN extern "C" {
#define KDTQ_EXTERN_C_END }
#else
#define KDTQ_EXTERN_C_BEGIN
#define KDTQ_EXTERN_C_END
#endif

// Records stored in files or exchanged byte-wise between libraries.
#define KDTQ_PACKED __attribute__((packed))
