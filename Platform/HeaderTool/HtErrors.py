"""The one error the tool reports: a place in a header and what is wrong there."""


class FHeaderError(Exception):
	def __init__(self, Path, Line, Message):
		super().__init__('%s:%d: error: %s' % (Path, Line, Message))
		self.Path = Path
		self.Line = Line
		self.Message = Message
