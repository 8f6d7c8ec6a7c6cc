// The XML adapter base joins the client's observers when made.

#include "JexClientXMLAdapter.h"

#include "JexClientContext.h"

JexClientXMLAdapter::JexClientXMLAdapter(JexClientContext* context) : m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}
