/* The loader table of the small libxmp build: XM, MOD, S3M and IT modules only.
 * It takes the place of the full library's table (src/format.c there), which
 * names every loader of every format; the player finds a module's loader by
 * asking each entry in turn, until the NULL at the end. */
#include "format.h"

extern const struct format_loader libxmp_loader_xm;
extern const struct format_loader libxmp_loader_mod;
extern const struct format_loader libxmp_loader_s3m;
extern const struct format_loader libxmp_loader_it;

const struct format_loader *const format_loaders[] = {
	&libxmp_loader_xm,
	&libxmp_loader_mod,
	&libxmp_loader_it,
	&libxmp_loader_s3m,
	NULL
};

const char *const *format_list(void)
{
	static const char *names[sizeof format_loaders / sizeof format_loaders[0]];
	int i;

	if (names[0] == NULL) {
		for (i = 0; format_loaders[i] != NULL; i++) {
			names[i] = format_loaders[i]->name;
		}
	}
	return names;
}
