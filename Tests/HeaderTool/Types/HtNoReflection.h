// A header of the module without reflected types: the tool still writes its generated header.
#pragma once

inline int HtPlainHelper()
{
	return 3;
}
