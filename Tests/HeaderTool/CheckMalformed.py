#!/usr/bin/env python3
"""Runs the header tool on malformed headers and checks that it refuses them at the right place.

Usage: CheckMalformed.py <HeaderTool.py> <output folder> <header>...

One of the headers carries `// expect: <line>: <message start>` on its first line; the tool must
exit with 1 and report `<that header>:<line>: error: <message start>...` on standard error.
"""

import os
import re
import subprocess
import sys


def Main():
	Tool, Output, Headers = sys.argv[1], sys.argv[2], sys.argv[3:]
	Expected = None
	for Header in Headers:
		with open(Header, encoding='utf-8') as File:
			Match = re.match(r'// expect: (\d+): (.*)', File.readline())
		if Match:
			Expected = (Header, int(Match.group(1)), Match.group(2).strip())
	if Expected is None:
		print('no "// expect:" line in %s' % ' '.join(Headers))
		return 2
	os.makedirs(Output, exist_ok=True)
	List = os.path.join(Output, 'Headers.txt')
	with open(List, 'w', encoding='utf-8') as File:
		File.write(''.join(Header + '\n' for Header in Headers))
	Root = os.path.dirname(os.path.abspath(Headers[0]))
	Result = subprocess.run([sys.executable, Tool, '--module', 'Malformed', '--package', '/Script/Malformed',
		'--api', 'MALFORMED_API', '--root', Root, '--output', Output, '--headers', List],
		capture_output=True, text=True)
	Path, Line, Message = Expected
	Wanted = '%s:%d: error: %s' % (Path, Line, Message)
	Lines = Result.stderr.strip().splitlines()
	if Result.returncode != 1:
		print('expected exit code 1, got %d; stderr: %s' % (Result.returncode, Result.stderr))
		return 1
	if len(Lines) != 1 or not Lines[0].startswith(Wanted):
		print('expected one line starting with\n  %s\ngot\n  %s' % (Wanted, '\n  '.join(Lines)))
		return 1
	if os.path.exists(os.path.join(Output, 'Malformed.init.gen.cpp')):
		print('the tool wrote its output although the input was refused')
		return 1
	return 0


if __name__ == '__main__':
	sys.exit(Main())
